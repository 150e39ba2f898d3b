#include "common/navigation.h"

#include "common/echec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using ixo::DecisionNavigation;
using ixo::Politique;

TEST(Navigation, ValeursDesPolitiques) {
  EXPECT_EQ(static_cast<std::intptr_t>(Politique::annuler), 0);
  EXPECT_EQ(static_cast<std::intptr_t>(Politique::autoriser), 1);
  EXPECT_EQ(static_cast<std::intptr_t>(Politique::telecharger), 2);
}

TEST(Navigation, DecisionDAction) {
  struct Cas {
    bool wkDownload, attribut;
    const char* schema;
    const char* adresse;
    DecisionNavigation attendu;
  };
  const Cas cas[] = {
      {true, false, "https", "https://acme.ixo.example/", {Politique::autoriser, ""}},
      {true, false, "https", "https://ailleurs.example/page", {Politique::autoriser, ""}},
      {true, false, "mailto", "mailto:a@b.fr", {Politique::annuler, "mailto:a@b.fr"}},
      {true, false, "MAILTO", "MAILTO:a@b.fr", {Politique::annuler, "MAILTO:a@b.fr"}},
      {true, false, "MaIlTo", "MaIlTo:a@b.fr", {Politique::annuler, "MaIlTo:a@b.fr"}},
      {true, false, "tel", "tel:+33100000000", {Politique::annuler, "tel:+33100000000"}},
      {true, false, "msteams", "msteams:/l/x", {Politique::annuler, "msteams:/l/x"}},
      {true, false, "ZoomMtg", "ZoomMtg://x", {Politique::annuler, "ZoomMtg://x"}},
      // Seul le schéma entier compte.
      {true, false, "sms", "sms:+33100000000", {Politique::autoriser, ""}},
      {true, false, "facetime", "facetime:x", {Politique::autoriser, ""}},
      {true, false, "tele", "tele:x", {Politique::autoriser, ""}},
      {true, false, "mailt", "mailt:x", {Politique::autoriser, ""}},
      {true, false, "mailto ", "mailto :x", {Politique::autoriser, ""}},
      {true, false, "", "", {Politique::autoriser, ""}},
      // L'attribut download passe avant le schéma, mais seulement avec WKDownload.
      {true, true, "https", "https://acme.ixo.example/f.pdf", {Politique::telecharger, ""}},
      {true, true, "mailto", "mailto:a@b.fr", {Politique::telecharger, ""}},
      {false, true, "https", "https://acme.ixo.example/f.pdf", {Politique::autoriser, ""}},
      {false, true, "tel", "tel:1", {Politique::annuler, "tel:1"}},
  };
  for (const auto& c : cas)
    EXPECT_EQ(ixo::deciderAction(c.wkDownload, c.attribut, c.schema, c.adresse), c.attendu)
        << c.wkDownload << c.attribut << " " << c.schema;
}

TEST(Navigation, PieceJointe) {
  struct Cas {
    const char* valeur;
    bool attendu;
  };
  const Cas cas[] = {
      {"attachment", true},  // dix caractères exactement
      {"attachmen", false},  // neuf
      {"Attachment; filename=x.pdf", true},
      {"ATTACHMENT", true},
      {"attachmentx", true},  // préfixe seul, sans analyse des paramètres
      {"inline; filename=x.pdf", false},
      {"inline; attachment", false},
      {" attachment", false},  // rien n'est sauté avant
      {"", false},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::estPieceJointe(c.valeur), c.attendu) << c.valeur;
}

TEST(Navigation, DecisionDeReponse) {
  constexpr const char* url = "https://acme.ixo.example/f.pdf";
  struct Cas {
    bool wkDownload, affichable, http;
    const char* disposition;
    DecisionNavigation attendu;
  };
  const Cas cas[] = {
      {true, true, true, "", {Politique::autoriser, ""}},
      {true, true, true, "Attachment; filename=x.pdf", {Politique::telecharger, ""}},
      {true, true, true, "inline; filename=x.pdf", {Politique::autoriser, ""}},
      {true, false, true, "inline; filename=x.pdf", {Politique::telecharger, ""}},
      {true, true, true, "inline; attachment", {Politique::autoriser, ""}},
      {true, true, true, "attachmen", {Politique::autoriser, ""}},
      {true, true, true, "attachment", {Politique::telecharger, ""}},
      // Hors HTTP (blob:, data:), le type seul décide ; l'en-tête n'est pas lu.
      {true, true, false, "attachment", {Politique::autoriser, ""}},
      {true, false, false, "", {Politique::telecharger, ""}},
      // Sans WKDownload : au navigateur par défaut, et la navigation s'arrête.
      {false, false, true, "", {Politique::annuler, url}},
      {false, true, true, "attachment; filename=x.pdf", {Politique::annuler, url}},
      {false, true, true, "inline", {Politique::autoriser, ""}},
      {false, false, false, "", {Politique::annuler, url}},
  };
  for (const auto& c : cas)
    EXPECT_EQ(ixo::deciderReponse(c.wkDownload, c.affichable, c.http, c.disposition, url), c.attendu)
        << c.wkDownload << c.affichable << c.http << " " << c.disposition;
}

TEST(Navigation, EchecsProvisoires) {
  using S = ixo::SuiteEchec;
  struct Cas {
    bool vuePrincipale, surAccueil, ouverture;
    const char* domaine;
    std::int64_t code;
    S mac, linux;  // selon l'ensemble d'échecs ignorés de chaque coquille
  };
  const Cas cas[] = {
      // L'ouverture de l'instance revient à l'accueil ; tout échec plus tard reste en place.
      {true, false, true, "NSURLErrorDomain", -1003, S::accueil, S::accueil},
      {true, false, false, "NSURLErrorDomain", -1004, S::pageErreur, S::pageErreur},
      {true, false, true, "NSURLErrorDomain", -999, S::ignorer, S::accueil},
      {true, false, false, "WebKitErrorDomain", -999, S::ignorer, S::pageErreur},
      {true, false, true, "WebKitErrorDomain", 102, S::ignorer, S::accueil},
      {true, false, true, "NSPOSIXErrorDomain", 102, S::ignorer, S::accueil},  // tout domaine sur macOS
      {true, false, true, "WebKitNetworkError", 302, S::accueil, S::ignorer},
      {true, false, false, "WebKitNetworkError", 302, S::pageErreur, S::ignorer},
      {true, false, true, "WebKitPolicyError", 102, S::ignorer, S::ignorer},
      {true, false, true, "WebKitMediaError", 204, S::accueil, S::ignorer},
      {true, false, true, "WebKitNetworkError", 102, S::ignorer, S::accueil},  // 102 de réseau n'est pas l'interruption
      {true, false, false, "WebKitPolicyError", 302, S::pageErreur, S::pageErreur},
      {true, false, true, "WebKitNetworkError", 0, S::accueil, S::accueil},
      // Une fenêtre surgissante n'ouvre jamais l'instance : sa page d'erreur, même tôt.
      {false, false, true, "NSURLErrorDomain", -1003, S::pageErreur, S::pageErreur},
      {false, true, false, "WebKitNetworkError", 1, S::pageErreur, S::pageErreur},
      {false, false, false, "WebKitNetworkError", 302, S::pageErreur, S::ignorer},
      // L'accueil lui-même ne se remplace pas.
      {true, true, false, "NSURLErrorDomain", -1003, S::ignorer, S::ignorer},
      {true, true, true, "NSURLErrorDomain", -1003, S::ignorer, S::ignorer},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(ixo::suiteEchec(c.vuePrincipale, c.surAccueil, c.ouverture, c.domaine, c.code, ixo::echecsIgnoresMac),
              c.mac)
        << c.domaine << " " << c.code << " principale=" << c.vuePrincipale << " ouverture=" << c.ouverture;
    EXPECT_EQ(ixo::suiteEchec(c.vuePrincipale, c.surAccueil, c.ouverture, c.domaine, c.code, ixo::echecsIgnoresLinux),
              c.linux)
        << c.domaine << " " << c.code << " principale=" << c.vuePrincipale << " ouverture=" << c.ouverture;
  }
}

TEST(Navigation, MessageDEchec) {
  EXPECT_EQ(ixo::messageEchecChargement("Serveur introuvable."),
            "Impossible d\xE2\x80\x99ouvrir l\xE2\x80\x99instance : Serveur introuvable.");
  EXPECT_EQ(ixo::messageEchecChargement(""), "Impossible d\xE2\x80\x99ouvrir l\xE2\x80\x99instance : ");
}

// Une suite d'actions d'un même arbre de fenêtres, à des instants donnés : ce qui part au
// système.
TEST(Navigation, LimiteSysteme) {
  using ixo::Cadre;
  using namespace std::chrono_literals;
  // Ce qui se valide juste avant le pas : rien, un document amené sans geste (la page se
  // recharge, se fait naviguer, une fenêtre s'ouvre), ou par un geste (un lien cliqué).
  enum Document { aucun, sansGeste, parGeste };
  struct Pas {
    std::chrono::milliseconds t;
    Cadre cadre;
    bool clic;
    Document document;
    bool part;
  };
  struct Cas {
    const char* nom;
    std::vector<Pas> pas;
  };
  const Cas cas[] = {
      {"cadre intérieur sans clic : jamais",
       {{0ms, Cadre::interieur, false, aucun, false}, {5000ms, Cadre::interieur, false, parGeste, false}}},
      {"cadre intérieur, clic", {{0ms, Cadre::interieur, true, aucun, true}}},
      {"page de réunion : le cadre principal sans clic, une fois",
       {{0ms, Cadre::principal, false, aucun, true}, {1000ms, Cadre::principal, false, aucun, false}}},
      {"page de réunion rouverte par un clic : une fois de plus",
       {{0ms, Cadre::principal, false, aucun, true},
        {5000ms, Cadre::principal, false, parGeste, true},
        {7000ms, Cadre::principal, false, aucun, false}}},
      {"réunion relancée en rechargeant la page du cadre principal : une seule fois",
       {{0ms, Cadre::principal, false, aucun, true},
        {1700ms, Cadre::principal, false, sansGeste, false},
        {3400ms, Cadre::principal, false, sansGeste, false},
        {5100ms, Cadre::principal, false, sansGeste, false}}},
      {"une fois par seconde au plus, clic ou pas",
       {{0ms, Cadre::principal, true, aucun, true},
        {999ms, Cadre::principal, true, aucun, false},
        {1000ms, Cadre::principal, true, aucun, true},
        {1500ms, Cadre::interieur, true, aucun, false}}},
      {"un refus ne repousse pas la seconde suivante",
       {{0ms, Cadre::principal, true, aucun, true},
        {500ms, Cadre::principal, true, aucun, false},
        {1000ms, Cadre::principal, true, aucun, true}}},
      {"cadre inconnu sans clic : une fois par document amené par un geste",
       {{0ms, Cadre::inconnu, false, aucun, true},
        {2000ms, Cadre::inconnu, false, aucun, false},
        {3000ms, Cadre::inconnu, true, aucun, true},
        {4000ms, Cadre::inconnu, false, parGeste, true},
        {4500ms, Cadre::inconnu, false, parGeste, false}}},
      {"cadre inconnu : un document sans geste ne rend rien",
       {{0ms, Cadre::inconnu, false, aucun, true},
        {2000ms, Cadre::inconnu, false, sansGeste, false},
        {4000ms, Cadre::inconnu, false, sansGeste, false},
        {6000ms, Cadre::inconnu, true, sansGeste, true}}},
      {"cadre inconnu, refus de la seconde : la part du document reste",
       {{0ms, Cadre::inconnu, true, aucun, true},
        {200ms, Cadre::inconnu, false, aucun, false},
        {1200ms, Cadre::inconnu, false, aucun, true}}},
      {"trente et une demandes d'un cadre en une seconde",
       {{0ms, Cadre::principal, false, aucun, true}, {30ms, Cadre::principal, false, aucun, false},
        {60ms, Cadre::principal, false, aucun, false}, {990ms, Cadre::principal, false, aucun, false}}},
  };
  const auto t0 = ixo::LimiteSysteme::Horloge::time_point{} + 100h;
  for (const auto& c : cas) {
    ixo::LimiteSysteme l;
    for (size_t i = 0; i < c.pas.size(); ++i) {
      const Pas& p = c.pas[i];
      if (p.document != aucun) l.nouveauDocument(p.document == parGeste);
      EXPECT_EQ(l.autoriserSchema(t0 + p.t, p.cadre, p.clic), p.part) << c.nom << ", pas " << i;
    }
  }

  // Vers le navigateur : une par seconde aussi, à côté des schémas (un clic sur un lien de
  // messagerie puis sur un lien externe passent tous deux).
  ixo::LimiteSysteme l;
  EXPECT_TRUE(l.autoriserNavigateur(t0));
  EXPECT_FALSE(l.autoriserNavigateur(t0 + 400ms));
  EXPECT_TRUE(l.autoriserSchema(t0 + 500ms, Cadre::principal, true));
  EXPECT_FALSE(l.autoriserNavigateur(t0 + 999ms));
  EXPECT_TRUE(l.autoriserNavigateur(t0 + 1000ms));
}

// Les attaques d'un cadre d'une autre origine, rejouées sur un arbre de fenêtres : chaque
// fenêtre surgissante partage la limite de la vue qui l'ouvre.
TEST(Navigation, LimitesParArbreDeFenetres) {
  using ixo::Cadre;
  using namespace std::chrono_literals;
  const auto t0 = ixo::LimiteSysteme::Horloge::time_point{} + 100h;
  {
    // tel: par vingt fenêtres surgissantes qui se donnent elles-mêmes l'adresse, sans clic,
    // une toutes les 350 ms : une seule part.
    ixo::LimitesParArbre<int> arbre;
    arbre.de(1);
    int parties = 0;
    for (int i = 0; i < 20; ++i) {
      const int popup = 100 + i;
      arbre.heriter(1, popup);
      arbre.de(popup).nouveauDocument(false);  // son premier document, sans geste
      if (arbre.de(popup).autoriserSchema(t0 + i * 350ms, Cadre::principal, false)) ++parties;
    }
    EXPECT_EQ(parties, 1);
  }
  {
    // À chaque niveau : la surgissante d'une surgissante, fermée ou non, reste dans l'arbre.
    ixo::LimitesParArbre<int> arbre;
    arbre.heriter(1, 2);
    arbre.heriter(2, 3);
    EXPECT_TRUE(arbre.de(3).autoriserSchema(t0, Cadre::principal, false));
    arbre.oublier(2);
    EXPECT_FALSE(arbre.de(1).autoriserSchema(t0 + 5s, Cadre::principal, false));
    EXPECT_FALSE(arbre.de(3).autoriserSchema(t0 + 5s, Cadre::principal, false));
    // Un clic sur la surgissante amène un document : l'arbre entier regagne sa part.
    arbre.de(3).nouveauDocument(true);
    EXPECT_TRUE(arbre.de(1).autoriserSchema(t0 + 6s, Cadre::principal, false));
    EXPECT_FALSE(arbre.de(1).autoriserSchema(t0 + 6500ms, Cadre::principal, true));  // la seconde
  }
  {
    // Deux arbres ne partagent rien ; une vue oubliée puis revue commence un arbre neuf.
    ixo::LimitesParArbre<int> arbre;
    EXPECT_TRUE(arbre.de(1).autoriserSchema(t0, Cadre::principal, false));
    EXPECT_TRUE(arbre.de(7).autoriserSchema(t0, Cadre::principal, false));
    arbre.oublier(7);
    EXPECT_TRUE(arbre.de(7).autoriserSchema(t0 + 2s, Cadre::principal, false));
    EXPECT_FALSE(arbre.de(1).autoriserSchema(t0 + 2s, Cadre::principal, false));
  }
}

// Au document validé, le geste de la navigation qui l'a amené, retrouvée par son adresse.
TEST(Navigation, GesteDuDocumentValide) {
  struct Decision {
    const char* adresse;
    bool geste;
  };
  struct Cas {
    const char* nom;
    std::vector<Decision> decidees;
    const char* validee;
    bool attendu;
  };
  const Cas cas[] = {
      {"lien cliqué", {{"https://a/reunion", true}}, "https://a/reunion", true},
      {"la page se recharge d'elle-même", {{"https://a/", false}}, "https://a/", false},
      {"redirection qui garde le geste", {{"https://a/r", true}, {"https://a/fin", true}}, "https://a/fin", true},
      {"clic dans un cadre, le cadre principal navigue sans geste",
       {{"https://tiers/dedans", true}, {"https://a/autre", false}}, "https://a/autre", false},
      {"rien de décidé vers cette adresse (historique)", {{"https://a/x", true}}, "https://a/y", false},
      {"la fenêtre surgissante ouverte d'un clic, puis son chargement sans geste",
       {{"https://a/p", true}, {"https://a/p", false}}, "https://a/p", true},
  };
  for (const auto& c : cas) {
    ixo::GestesNavigation g;
    for (const auto& d : c.decidees) g.decidee(d.adresse, d.geste);
    EXPECT_EQ(g.documentValide(c.validee), c.attendu) << c.nom;
    // Validé, tout est effacé : le même document revalidé ne vaut plus un geste.
    EXPECT_FALSE(g.documentValide(c.validee)) << c.nom;
  }
  // Borné : seules les dernières décisions comptent.
  ixo::GestesNavigation g;
  g.decidee("https://a/clic", true);
  for (size_t i = 0; i < ixo::GestesNavigation::retenuesMax; ++i) g.decidee("https://a/boucle", false);
  EXPECT_FALSE(g.documentValide("https://a/clic"));
}

}  // namespace
