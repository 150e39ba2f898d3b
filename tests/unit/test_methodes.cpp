// L'autorité des méthodes des pages : pour chaque sorte d'expéditeur, exactement ce que la
// coquille fait de chaque méthode de la table. L'attendu est écrit ici, à la main, pas tiré de
// la table : une méthode ajoutée sans sa ligne ici fait échouer le test.
#include "common/methodes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/domaine.h"
#include "common/jeton.h"
#include "common/nom.h"
#include "common/notification.h"
#include "test_config_outils.h"

namespace {

const std::string D(ixo::domaineService);
const std::string jetonAccueil = "a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1";
const std::string jetonErreur = "e2e2e2e2e2e2e2e2e2e2e2e2e2e2e2e2";

// Ce que chaque méthode fait faire à la coquille quand elle est honorée.
struct Appels {
  std::set<std::string> faits;
};

ixo::Coquille coquille(Appels& a) {
  auto noter = [&a](const std::string& quoi) { return [&a, quoi](auto&&...) { a.faits.insert(quoi); }; };
  ixo::Coquille c;
  c.vue.evalJS = [&a](const std::string& s) {
    // Les réponses disent à quelle demande elles répondent : l'id est le numéro de la méthode.
    a.faits.insert("réponse " + s.substr(s.find('(') + 1, s.find(',') - s.find('(') - 1));
  };
  c.vue.afficherAccueil = noter("changer");
  c.vue.naviguer = noter("naviguer");
  c.vue.ouvrirAdresse = noter("ouvrirAdresse");
  c.vue.revenir = noter("retour");
  c.vue.reessayer = noter("reessayer");
  c.vue.navigateurErreur = noter("navigateur");
  c.vue.accueilActuel = [](const std::string&) { return true; };
  c.systeme.boucle.poster = [](std::function<void()>) {};
  c.systeme.boucle.minuteur = [](std::chrono::milliseconds, std::function<void()>) { return std::function<void()>([] {}); };
  c.telechargements = ixo::Coquille::Telechargements{
      .revelerFichier = noter("afficherDL"), .oublierDernierFichier = [] {}, .annuler = noter("annulerDL")};
  c.compte = ixo::Coquille::Compte{.montrerBadge = noter("badge"), .titreDocument = noter("titre")};
  c.notifications = ixo::Coquille::Notifications{
      .evalDans =
          [&a](uint64_t, const std::string& s) {
            a.faits.insert("réponse " + s.substr(s.find('(') + 1, s.find(',') - s.find('(') - 1));
          },
      .demander = noter("notifDemander"),
      .montrer = noter("notifMontrer"),
      .fermer = noter("notifFermer")};
  c.impression = ixo::Coquille::Impression{.imprimerPage = noter("imprimer")};
  return c;
}

// Chaque méthode, son message (id = rang + 1) et la trace qu'elle laisse quand elle est honorée.
struct Essai {
  std::string methode, params, trace;
};
const std::vector<Essai> essais = {
    {"config", "[]", "réponse 1"},
    {"ouvrir", "[\"acme\"]", "ouvrir"},
    {"oublier", "[\"beta\"]", "réponse 3"},
    {"retour", "[]", "retour"},
    {"reessayer", "[]", "reessayer"},
    {"navigateur", "[]", "navigateur"},
    {"changer", "[]", "changer"},
    {"afficherDL", "[]", "afficherDL"},
    {"annulerDL", "[\"4\"]", "annulerDL"},
    {"badge", "[2]", "badge"},
    {"titre", "[\"(2) Boîte\"]", "titre"},
    {"notifEtat", "[]", "réponse 12"},
    {"notifDemander", "[]", "réponse 13"},  // un oui retenu : « granted » sans question
    {"notifMontrer", "[1,\"t\",\"c\"]", "notifMontrer"},
    {"notifFermer", "[1]", "notifFermer"},
    {"imprimer", "[]", "imprimer"},
};

struct Expediteur {
  const char* quoi;
  ixo::Expediteur e;
  std::string jetonPage;  // le jeton d'affichage qu'il connaît (« accueil » du message)
  bool secret;            // il porte le secret du pont
  std::set<std::string> honorees;
};

ixo::Expediteur linux(const std::string& adresse) {
  ixo::Expediteur e;
  e.origine = ixo::origineDe(adresse);
  return e;
}
ixo::Expediteur macos(const std::string& adresse, bool principale = true, bool cadre = true) {
  ixo::Expediteur e;
  e.identifie = true;
  e.vuePrincipale = principale;
  e.cadrePrincipal = cadre;
  e.source = principale ? 0 : 9;
  e.origine = ixo::origineDe(adresse);
  return e;
}

TEST(Methodes, AutoriteDeChaqueExpediteur) {
  essai::Environnement env;
  ixo::memoriser("beta");
  // Un oui retenu pour l'instance, et pour une autre instance : celle-ci n'en profite pas.
  ASSERT_TRUE(ixo::retenirReponse("acme." + D, true));
  ASSERT_TRUE(ixo::retenirReponse("evil." + D, true));
  Appels appels;
  const ixo::Coquille c = coquille(appels);
  const ixo::Lanceur ancien = ixo::remplacerLanceur([&](std::function<void()>) { appels.faits.insert("ouvrir"); });

  // Un état où chaque condition de l'état est remplie : seuls l'expéditeur et ce qu'il sait
  // décident.
  ixo::EtatVue etat;
  etat.surAccueil = true;
  etat.documentAccueil = true;
  etat.jetonAccueil = jetonAccueil;
  etat.jetonErreur = jetonErreur;
  etat.dernierFichier = "/tmp/rapport.pdf";
  etat.retour = true;
  etat.instance = "acme";

  const std::string acme = "https://acme." + D + "/";
  const std::string evil = "https://evil." + D + "/";
  const std::set<std::string> instancePrincipale = {"changer", "afficherDL", "annulerDL", "badge", "titre",
                                                    "notifEtat", "notifDemander", "notifMontrer", "notifFermer",
                                                    "imprimer"};
  const std::set<std::string> rien;
  const Expediteur expediteurs[] = {
      {"l'accueil d'ixo", linux("about:blank"), jetonAccueil, false, {"config", "ouvrir", "oublier", "retour"}},
      {"un accueil précédent", linux("about:blank"), "b1b1b1b1b1b1b1b1b1b1b1b1b1b1b1b1", false, rien},
      {"la page d'erreur d'ixo", linux(acme), jetonErreur, false, {"reessayer", "navigateur"}},
      {"le document de l'instance (Linux)", linux(acme), "", true, instancePrincipale},
      {"le document de l'instance (macOS)", macos(acme), "", true, instancePrincipale},
      {"l'instance sans le secret (Linux : un cadre)", linux(acme), "", false, rien},
      {"une autre instance (Linux)", linux(evil), "", false, rien},
      {"une autre instance qui aurait le secret", linux(evil), "", true, {"imprimer"}},
      {"une autre instance (macOS)", macos(evil), "", false, {"imprimer"}},
      {"un autre site (macOS)", macos("https://autre.test/"), "", false, {"imprimer"}},
      {"un blob: d'un autre site", macos("blob:https://autre.test/1"), "", false, {"imprimer"}},
      {"un document opaque", macos("data:text/html,x"), "", false, {"imprimer"}},
      {"une surgissante de l'instance", macos(acme, false), "", false,
       {"notifEtat", "notifDemander", "notifMontrer", "notifFermer", "imprimer"}},
      {"une surgissante qui aurait tout", macos(acme, false), jetonAccueil, true,
       {"notifEtat", "notifDemander", "notifMontrer", "notifFermer", "imprimer"}},
      {"une surgissante d'un autre site", macos("https://autre.test/", false), "", false, {"imprimer"}},
      {"une surgissante d'une autre instance", macos(evil, false), "", false, {"imprimer"}},
      {"un cadre intérieur de l'instance (macOS)", macos(acme, true, false), jetonAccueil, true, rien},
      {"un cadre intérieur d'ailleurs (macOS)", macos("https://autre.test/", true, false), "", false, rien},
  };
  for (const auto& x : expediteurs) {
    std::set<std::string> honorees;
    for (size_t i = 0; i < essais.size(); ++i) {
      const auto& essai = essais[i];
      appels.faits.clear();
      std::string texte = "{\"id\":" + std::to_string(i + 1) + ",\"method\":\"" + essai.methode +
                          "\",\"params\":" + essai.params;
      if (x.secret) texte += ",\"jeton\":\"" + ixo::jetonPont() + "\"";
      if (!x.jetonPage.empty()) texte += ",\"accueil\":\"" + x.jetonPage + "\"";
      ixo::recevoirMessage(c, etat, x.e, texte + "}");
      if (appels.faits.count(essai.trace)) honorees.insert(essai.methode);
      // Rien d'autre que sa propre trace : une méthode n'en déclenche pas une autre.
      for (const auto& f : appels.faits) EXPECT_EQ(f, essai.trace) << x.quoi << " / " << essai.methode;
    }
    EXPECT_EQ(honorees, x.honorees) << x.quoi;
  }
  ixo::remplacerLanceur(ancien);
}

// Toute méthode de la table a sa ligne dans l'essai ci-dessus, et rien hors de la table n'est
// honoré.
TEST(Methodes, ChaqueMethodeEstEssayee) {
  std::set<std::string> table, essayees;
  for (const auto& m : ixo::methodesPage()) EXPECT_TRUE(table.insert(std::string(m.nom)).second) << m.nom;
  for (const auto& e : essais) essayees.insert(e.methode);
  EXPECT_EQ(table, essayees);
}

}  // namespace
