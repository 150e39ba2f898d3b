// La page d'accueil rendue, dans un vrai WebKit, menée comme un utilisateur la mènerait ;
// le côté natif est le vrai répartiteur avec les vrais réglages (HOME temporaire).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/accueil.h"
#include "common/jeton.h"
#include "common/config.h"
#include "common/json_texte.h"
#include "tests/page/banc.h"
#include "tests/page/natif.h"

namespace {

using nlohmann::json;

class Accueil : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { banc::initialiser(); }

  // Charge la page et attend que la réponse à ixoConfig soit passée.
  void ouvrirPage() {
    const size_t avant = vue.messages.size();
    ASSERT_TRUE(vue.charger(natif.accueil()));
    ASSERT_TRUE(banc::tourner([&] { return vue.messages.size() > avant; }));
    vue.executer("await null;");
  }

  // Ce que l'utilisateur tape : la valeur, puis l'événement input que le clavier produirait.
  void saisir(const std::string& texte) {
    vue.executer("const n = document.getElementById('n'); n.focus(); n.value = " + ixo::jsonChaine(texte) +
                 "; n.dispatchEvent(new InputEvent('input', { bubbles: true }));");
  }
  void valider() { vue.executer("document.getElementById('f').requestSubmit();"); }  // touche Entrée
  void cliquerOuvrir() { vue.executer("document.getElementById('b').click();"); }

  void capturer(const std::string& nom) { EXPECT_TRUE(vue.capturerPosee("captures/" + nom + ".png")) << nom; }

  json etatPage() {
    return vue.executer(R"(
      const $ = id => document.getElementById(id);
      return { saisie: $('n').value, message: $('m').textContent, erreur: $('fld').classList.contains('err'),
               bouton: $('bt').textContent, occupe: $('b').classList.contains('busy'), inactif: $('b').disabled,
               recents: $('rec').hidden ? null : Array.from($('chips').querySelectorAll('.open b'), b => b.textContent),
               focus: document.activeElement && document.activeElement.id };)");
  }

  json etat(std::string saisie, std::string message, std::vector<std::string>* recents = nullptr,
            bool occupe = false) {
    return {{"saisie", saisie},  {"message", message},
            {"erreur", !message.empty()},
            {"bouton", occupe ? "Connexion…" : "Ouvrir ixo"},
            {"occupe", occupe},  {"inactif", occupe},
            {"recents", recents ? json(*recents) : json(nullptr)},
            {"focus", "n"}};
  }

  const std::string page = ixo::pageAccueil(ixo::raccourciMac);
  banc::Vue vue;
  banc::Natif natif{vue, page};
};

TEST_F(Accueil, VideEtPreteASaisir) {
  ouvrirPage();
  EXPECT_EQ(vue.messages, std::vector<std::string>{R"({"id":1,"method":"config","params":[]})"});
  // Le secret du pont et le jeton de cet accueil, que le natif exige.
  const std::vector<banc::Vue::Jetons> jetons{{ixo::jetonPont(), natif.etat.jetonAccueil}};
  EXPECT_EQ(vue.jetons, jetons);
  EXPECT_EQ(etatPage(), etat("", ""));
  EXPECT_EQ(vue.executer(R"(
    const logo = document.querySelector('.logo');
    await logo.decode();
    await document.fonts.ready;
    return { logo: [logo.naturalWidth, logo.naturalHeight, logo.height],
             police: Array.from(document.fonts, f => f.family + ' ' + f.weight + ' ' + f.status),
             defile: document.scrollingElement.scrollHeight > innerHeight,
             titre: document.title, langue: document.documentElement.lang };)"),
            json::parse(R"({"logo":[215,104,84],"police":["Plus Jakarta Sans 400 800 loaded"],
                            "defile":false,"titre":"ixo","langue":"fr"})"));
  capturer("accueil-vide");
}

TEST_F(Accueil, EchecPuisSucces) {
  natif.repondreHote("acme.ixo.example", ixo::Resolution::trouve);
  ouvrirPage();

  // Pendant la vérification : bouton inactif, « Connexion… », roue visible.
  natif.bloquer();
  saisir("  Zut ");
  cliquerOuvrir();
  ASSERT_TRUE(vue.attendre("document.getElementById('b').disabled"));
  EXPECT_EQ(etatPage(), etat("  Zut ", "", nullptr, true));
  EXPECT_EQ(vue.executer("return getComputedStyle(document.querySelector('.spin')).display;"), "block");
  capturer("accueil-connexion");

  // L'échec revient par la file du fil principal : message, formulaire de nouveau utilisable.
  natif.debloquer();
  ASSERT_TRUE(vue.attendre("!document.getElementById('b').disabled"));
  EXPECT_EQ(etatPage(), etat("  Zut ", "Instance « zut.ixo.example » introuvable. Vérifiez l'orthographe."));
  EXPECT_EQ(vue.executer("return getComputedStyle(document.querySelector('.spin')).display;"), "none");
  capturer("accueil-erreur");

  // Taper efface l'erreur ; Entrée envoie le texte tel quel, l'application normalise.
  saisir("https://ACME.ixo.example/");
  EXPECT_EQ(etatPage(), etat("https://ACME.ixo.example/", ""));
  valider();
  ASSERT_TRUE(banc::tourner([&] { return !natif.navigations.empty(); }));
  EXPECT_EQ(natif.navigations, std::vector<std::string>{"acme"});
  EXPECT_EQ(vue.messages.at(2), R"({"id":3,"method":"ouvrir","params":["https://ACME.ixo.example/"]})");
  EXPECT_EQ(json::parse(natif.lireReglages()), json::parse(R"({"last":"acme","recents":["acme"]})"));
}

TEST_F(Accueil, MessagesDeNormalisation) {
  ouvrirPage();
  const std::pair<std::string, std::string> cas[] = {
      {" \t ", "Indiquez le nom de votre instance."},
      {"www", "Indiquez le nom de votre instance, par exemple « acme »."},
      {"acme:8443", "Nom invalide : lettres, chiffres et tirets uniquement."},
  };
  for (const auto& [saisie, message] : cas) {
    saisir(saisie);
    valider();
    ASSERT_TRUE(vue.attendre("document.getElementById('m').textContent")) << saisie;
    EXPECT_EQ(etatPage(), etat(saisie, message)) << saisie;
  }
  // ixoOuvrir() sans nom (avec le jeton de la page) : le nom vide, refusé avec le même texte
  // que des blancs.
  EXPECT_EQ(vue.executer("return await ixoOuvrir(undefined, " + ixo::jsonChaine(natif.etat.jetonAccueil) +
                         ").then(() => 'résolue', e => e.message);"),
            "Indiquez le nom de votre instance.");
  EXPECT_TRUE(natif.navigations.empty());
}

TEST_F(Accueil, RecentsErreurEnAttenteEtOubli) {
  natif.ecrireReglages(R"({"last":"beta","recents":["beta","<img src=x onerror=window.pirate=1>","gamma"]})");
  ixo::signalerErreur("Impossible de joindre beta.ixo.example. Vérifiez votre connexion Internet.");
  ouvrirPage();
  std::vector<std::string> recents{"beta", "<img src=x onerror=window.pirate=1>", "gamma"};
  EXPECT_EQ(etatPage(), etat("beta", "Impossible de joindre beta.ixo.example. Vérifiez votre connexion Internet.",
                             &recents));
  // Le dernier nom est sélectionné en entier : la première touche le remplace.
  EXPECT_EQ(vue.executer("const n = document.getElementById('n'); return [n.selectionStart, n.selectionEnd];"),
            json::parse("[0,4]"));
  // Le nom piégé est du texte : pas d'image, pas de script.
  EXPECT_EQ(vue.executer("return [document.querySelectorAll('#chips img').length, window.pirate === undefined,"
                         " document.querySelector('#chips .x').title];"),
            json::parse(R"([0,true,"Oublier"])"));
  capturer("accueil-recents");

  // L'erreur en attente n'est montrée qu'une fois.
  ouvrirPage();
  EXPECT_EQ(etatPage(), etat("beta", "", &recents));

  // Oublier : la puce disparaît, le fichier suit, la section se cache quand tout est oublié.
  for (const std::string restants : {R"(["<img src=x onerror=window.pirate=1>","gamma"])", R"(["gamma"])", "[]"}) {
    const size_t avant = vue.messages.size();
    vue.executer("document.querySelector('#chips .x').click();");
    ASSERT_TRUE(banc::tourner([&] { return vue.messages.size() > avant; }));
    recents.erase(recents.begin());
    ASSERT_TRUE(vue.attendre("document.querySelectorAll('#chips .chip').length === " + std::to_string(recents.size())));
    EXPECT_EQ(json::parse(natif.lireReglages())["recents"], json::parse(restants));
  }
  EXPECT_EQ(etatPage(), etat("beta", ""));
  EXPECT_EQ(json::parse(natif.lireReglages())["last"], "");
}

// « ixo acme » a échoué hors ligne, beta retenue : le champ porte acme, dont parle le message ;
// au retour du réseau, la page refait une fois la même vérification, d'elle-même.
TEST_F(Accueil, EchecDeConnexionNommeLInstanceEtRetenteAuRetourDuReseau) {
  natif.ecrireReglages(R"({"last":"beta","recents":["beta"]})");
  const std::string message = "Impossible de joindre acme.ixo.example. Vérifiez votre connexion Internet.";
  ixo::signalerErreur(message, "acme", true);
  ouvrirPage();
  std::vector<std::string> recents{"beta"};
  EXPECT_EQ(etatPage(), etat("acme", message, &recents));
  capturer("accueil-echec-connexion");

  natif.repondreHote("acme.ixo.example", ixo::Resolution::trouve);
  const size_t avant = vue.messages.size();
  vue.evaluer("window.__ixoReseau&&window.__ixoReseau()");  // ce que la coquille évalue
  ASSERT_TRUE(banc::tourner([&] { return !natif.navigations.empty(); }));
  EXPECT_EQ(natif.navigations, std::vector<std::string>{"acme"});
  ASSERT_EQ(vue.messages.size(), avant + 1);
  EXPECT_EQ(vue.messages[avant], R"({"id":2,"method":"ouvrir","params":["acme"]})");
}

// Une fois seulement, et seulement pour un échec de connexion encore affiché, sans frappe depuis.
TEST_F(Accueil, LeRetourDuReseauNeRetenteQuUneFois) {
  struct Cas {
    const char* nom;
    bool reseau;
    std::string frappe;  // tapé avant le retour du réseau
    size_t ouvertures;   // « ouvrir » envoyés après deux retours du réseau
  };
  const Cas cas[] = {
      {"connexion", true, "", 1},
      {"instance_introuvable", false, "", 0},
      {"nom_tape_depuis", true, "acmee", 0},
  };
  for (const auto& c : cas) {
    natif.ecrireReglages(R"({"last":"beta","recents":["beta"]})");
    ixo::signalerErreur("Le message.", "acme", c.reseau);
    ouvrirPage();
    if (!c.frappe.empty()) saisir(c.frappe);
    const size_t avant = vue.messages.size();
    vue.evaluer("window.__ixoReseau&&window.__ixoReseau()");
    if (c.ouvertures) {
      ASSERT_TRUE(banc::tourner([&] { return vue.messages.size() > avant; })) << c.nom;
      // acme reste introuvable ici : l'échec revient, le formulaire est de nouveau libre.
      ASSERT_TRUE(vue.attendre("!document.getElementById('b').disabled")) << c.nom;
    }
    vue.evaluer("window.__ixoReseau&&window.__ixoReseau()");
    banc::tourner([] { return false; }, 0.3);
    EXPECT_EQ(vue.messages.size(), avant + c.ouvertures) << c.nom;
    EXPECT_TRUE(natif.navigations.empty()) << c.nom;
  }
}

// Entrée sur le même nom, toujours hors ligne, le même échec : l'attente du réseau demeure.
TEST_F(Accueil, UnEssaiALaMainQuiEchoueDeMemeAttendEncoreLeReseau) {
  const std::string message = "Impossible de joindre acme.ixo.example. Vérifiez votre connexion Internet.";
  ixo::signalerErreur(message, "acme", true);
  natif.repondreHote("acme.ixo.example", ixo::Resolution::echec);
  ouvrirPage();
  const size_t avant = vue.messages.size();
  valider();
  ASSERT_TRUE(banc::tourner([&] { return vue.messages.size() > avant; }));
  ASSERT_TRUE(vue.attendre("!document.getElementById('b').disabled"));
  EXPECT_EQ(etatPage(), etat("acme", message));
  natif.repondreHote("acme.ixo.example", ixo::Resolution::trouve);
  vue.evaluer("window.__ixoReseau&&window.__ixoReseau()");
  ASSERT_TRUE(banc::tourner([&] { return !natif.navigations.empty(); }));
  EXPECT_EQ(natif.navigations, std::vector<std::string>{"acme"});
}

TEST_F(Accueil, UnePuceOuvreSonInstance) {
  natif.ecrireReglages(R"({"last":"","recents":["gamma","delta"]})");
  natif.repondreHote("delta.ixo.example", ixo::Resolution::trouve);
  ouvrirPage();
  natif.bloquer();
  vue.executer("document.querySelectorAll('#chips .open')[1].click();");
  ASSERT_TRUE(vue.attendre("document.getElementById('b').disabled"));
  EXPECT_EQ(vue.executer("return document.getElementById('n').value;"), "delta");
  natif.debloquer();
  ASSERT_TRUE(banc::tourner([&] { return !natif.navigations.empty(); }));
  EXPECT_EQ(natif.navigations, std::vector<std::string>{"delta"});
  EXPECT_EQ(json::parse(natif.lireReglages()), json::parse(R"({"last":"delta","recents":["delta","gamma"]})"));
}

TEST_F(Accueil, LeDernierNomNEcrasePasUneSaisie) {
  natif.ecrireReglages(R"({"last":"beta","recents":["beta"]})");
  // La réponse à ixoConfig tarde : l'utilisateur a déjà tapé.
  vue.retenir = true;
  ouvrirPage();
  saisir("ac");
  vue.relacher();
  ASSERT_TRUE(vue.attendre("!document.getElementById('rec').hidden"));
  std::vector<std::string> recents{"beta"};
  EXPECT_EQ(etatPage(), etat("ac", "", &recents));
  // Rien de sélectionné : la frappe suivante s'ajoute au lieu d'effacer « ac ».
  EXPECT_EQ(vue.executer("const n = document.getElementById('n'); return [n.selectionStart, n.selectionEnd];"),
            json::parse("[2,2]"));
  // Une frappe insère à la sélection, comme le clavier.
  EXPECT_EQ(vue.executer("document.execCommand('insertText', false, 'me'); return document.getElementById('n').value;"),
            "acme");
}

TEST_F(Accueil, SansReponseDesReglagesLaPageResteUtilisable) {
  natif.ecrireReglages(R"({"last":"beta","recents":["beta"]})");
  vue.retenir = true;  // ixoConfig ne se règle jamais
  ouvrirPage();
  EXPECT_EQ(etatPage(), etat("", ""));
  saisir("acme");
  valider();
  ASSERT_TRUE(banc::tourner([&] { return vue.messages.size() == 2; }));
  EXPECT_EQ(vue.messages[1], R"({"id":2,"method":"ouvrir","params":["acme"]})");
}

}  // namespace
