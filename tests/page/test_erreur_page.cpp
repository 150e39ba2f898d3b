// Notre page d’erreur dans un vrai WebKit : ce qu’elle dit pour chaque genre d’échec, son
// compte à rebours, sa mise à jour en place, et ce que ses boutons demandent à l’application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/echec.h"
#include "tests/page/banc.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Builds error pages from a failure description, loads them in a web view and compares what a user
// would see with the exact French text. The usual path runs from an error domain, code and delay
// through etatEchec to pageErreur, then back out as JSON read by vu(). Time moves when a test
// advances the page's __horloge, so countdown checks don't wait in real time. Clicks come back as
// messages collected in the view, which the tests wait for before reading them.
class PageErreurVue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { banc::initialiser(); }

  // The token is fixed so that a test can recognise it in the messages the page sends back.
  // Passing false for principale removes the buttons for changing instance and opening the
  // browser. A failed ASSERT here leaves this helper, not the calling test.
  void charger(const ixo::EtatPageErreur& e, bool principale) {
    ASSERT_TRUE(vue.charger(ixo::pageErreur(e, "0123456789abcdef0123456789abcdef", principale)));
  }

  // Ce que l’utilisateur voit : les textes montrés, les boutons visibles, le focus.
  json vu() {
    // The reason, fault and detail become null when hidden, which the tests match with JSON null
    // or nullptr; the other texts are read whether visible or not. Buttons are listed in document
    // order by their label, while the focus is given as an element id, such as "r".
    return vue.executer(R"(
      const $ = id => document.getElementById(id);
      const montre = id => $(id).hidden || getComputedStyle($(id)).display === 'none' ? null : $(id).textContent;
      return { surtitre: $('s').textContent, titre: $('t').textContent, tete: $('l').textContent,
               raison: montre('ra'), faute: montre('fa'), detail: montre('d'), attente: $('at').textContent,
               boutons: Array.from(document.querySelectorAll('button')).filter(b => getComputedStyle(b).display !== 'none')
                             .map(b => b.textContent),
               focus: document.activeElement && document.activeElement.id, document: document.title };)");
  }

  // A failed capture is reported under its name but doesn't stop the test.
  void capturer(const std::string& nom) { EXPECT_TRUE(vue.capturerPosee("captures/" + nom + ".png")) << nom; }

  // GoogleTest builds a new fixture for each test, so the messages of one test can't satisfy the
  // waits of another.
  banc::Vue vue;
};

TEST_F(PageErreurVue, ServeurQuiRefuseAvecSonCompteARebours) {
  charger(ixo::etatEchec("https://acme.ixo.example/page2", "g-io-error-quark", 39,
                         "Could not connect to acme.ixo.example: Connection refused", 4s),
          true);
  // The whole object is compared, so an extra button or a text that should be hidden fails as
  // surely as a wrong word. The 4s delay given above shows up as "dans 4 s".
  EXPECT_EQ(vu(), json::parse(R"({"surtitre":"Serveur indisponible","titre":"Page indisponible",
    "tete":"acme.ixo.example ne répond pas pour le moment.","raison":"Le serveur refuse la connexion.",
    "faute":"Le problème semble venir du serveur, pas de votre connexion.",
    "detail":"Détail : Could not connect to acme.ixo.example: Connection refused",
    "attente":"Nouvel essai dans 4 s.","boutons":["Réessayer maintenant","Changer d’instance"],
    "focus":"r","document":"Page indisponible"})"));
  capturer("erreur-serveur");
  EXPECT_EQ(vue.executer("__horloge.avancer(1000); return document.getElementById('at').textContent;"),
            "Nouvel essai dans 3 s.");
  // 1000 ms have already passed, so 3000 more use up the 4 s and the text switches to the attempt
  // in progress.
  EXPECT_EQ(vue.executer("__horloge.avancer(3000); return document.getElementById('at').textContent;"),
            "Nouvel essai en cours…");

  // L’essai échoue encore, autrement : la même page, mise à jour en place.
  vue.executer("window.marque = 1;");
  // A different error domain and a longer delay make the old and new states easy to tell apart:
  // server trouble becomes network trouble, and the count restarts at 8.
  vue.evaluer(ixo::scriptMajErreur(
      ixo::etatEchec("https://acme.ixo.example/page2", "g-resolver-error-quark", 1, "Temporary failure", 8s)));
  // The new countdown text signals that the update has been applied; reading the page before it
  // could return the previous state.
  ASSERT_TRUE(vue.attendre("document.getElementById('at').textContent === 'Nouvel essai dans 8 s.'"));
  const json apres = vu();
  EXPECT_EQ(apres["surtitre"], "Connexion interrompue");
  EXPECT_EQ(apres["raison"], "Le serveur est injoignable depuis ce réseau.");
  EXPECT_EQ(apres["faute"], "Le problème semble venir de votre connexion réseau.");
  // The mark was set on window before the update, and a reload would have lost it.
  EXPECT_EQ(vue.executer("return window.marque;"), 1) << "le même document";
  // Le compte à rebours d’avant ne se mêle pas au nouveau.
  EXPECT_EQ(vue.executer("__horloge.avancer(1000); return document.getElementById('at').textContent;"),
            "Nouvel essai dans 7 s.");

  // « Réessayer maintenant » : la demande à l’application, avec le jeton de cette page.
  vue.executer("document.getElementById('r').click();");
  // The message reaches the test through the event loop, so the loop has to turn until one
  // arrives.
  ASSERT_TRUE(banc::tourner([&] { return !vue.messages.empty(); }));
  EXPECT_EQ(vue.messages.back(), R"({"id":1,"method":"reessayer","params":[]})");
  EXPECT_EQ(vue.jetons.back().accueil, "0123456789abcdef0123456789abcdef");
  // The click also changes the waiting text at once on the page, although nothing has answered the
  // request.
  EXPECT_EQ(vue.executer("return document.getElementById('at').textContent;"), "Nouvel essai en cours…");
}

TEST_F(PageErreurVue, CertificatRefuse) {
  // A delay of 4s is passed here too, yet the expected page shows no countdown: a refused
  // certificate waits for a network change instead.
  charger(ixo::etatEchec("https://acme.ixo.example/", "g-tls-error-quark", 2, "Unacceptable TLS certificate", 4s),
          true);
  // Focus falls on "n", the button that opens the browser, rather than on the retry button.
  EXPECT_EQ(vu(), json::parse(R"({"surtitre":"Connexion non sécurisée","titre":"Connexion non sécurisée",
    "tete":"acme.ixo.example présente un certificat de sécurité que cet ordinateur ne reconnaît pas : la connexion n’est pas sécurisée, ixo ne l’ouvrira pas.",
    "raison":"Le certificat de sécurité du serveur n’est pas reconnu.",
    "faute":"Sur le réseau d’un hôtel ou d’une gare, une page de connexion peut en être la cause : ouvrez-la dans le navigateur. Sinon, prévenez le service informatique de votre entreprise.",
    "detail":"Détail : Unacceptable TLS certificate","attente":"ixo réessaiera quand le réseau changera.",
    "boutons":["Ouvrir dans le navigateur","Réessayer","Changer d’instance"],"focus":"n",
    "document":"Connexion non sécurisée"})"));
  // Pas de compte à rebours : rien n’est programmé.
  EXPECT_EQ(vue.executer("__horloge.avancer(60000); return [document.getElementById('at').textContent, __horloge.enAttente()];"),
            json::parse(R"(["ixo réessaiera quand le réseau changera.",0])"));
  capturer("erreur-certificat");
  vue.executer("document.getElementById('n').click();");
  ASSERT_TRUE(banc::tourner([&] { return !vue.messages.empty(); }));
  EXPECT_EQ(vue.messages.back(), R"({"id":1,"method":"navigateur","params":[]})");

  // Dans une fenêtre surgissante : ni navigateur ni changement d’instance.
  charger(ixo::etatEchec("https://portail.example/", "NSURLErrorDomain", -1202, "", 4s), false);
  EXPECT_EQ(vu()["boutons"], json::parse(R"(["Réessayer"])"));
  // The engine's message was empty, so the detail line is hidden instead of showing a bare "Détail
  // :".
  EXPECT_EQ(vu()["detail"], nullptr);
}

TEST_F(PageErreurVue, PageArretee) {
  // This state is filled in by hand, since it describes a stopped page and not a failed load, so
  // no error domain, code or delay is involved.
  ixo::EtatPageErreur e;
  e.genre = ixo::EtatPageErreur::Genre::arret;
  e.adresse = "https://acme.ixo.example/tableau";
  e.memoire = true;
  charger(e, true);
  EXPECT_EQ(vu(), json::parse(R"({"surtitre":"Page arrêtée","titre":"La page s’est arrêtée",
    "tete":"acme.ixo.example : la page a cessé de fonctionner.",
    "raison":"Elle demandait plus de mémoire que l’ordinateur ne pouvait lui en donner.","faute":null,"detail":null,
    "attente":"Elle s’était déjà arrêtée il y a moins d’une minute : ixo ne la recharge pas de lui-même.",
    "boutons":["Recharger","Changer d’instance"],"focus":"r","document":"La page s’est arrêtée"})"));
  capturer("erreur-arret");
  // The same state is loaded again with two changes: memoire off hides the reason, and principale
  // false leaves just the reload button.
  e.memoire = false;
  charger(e, false);
  EXPECT_EQ(vu()["raison"], nullptr) << "sans raison connue, rien n’est inventé";
  EXPECT_EQ(vu()["boutons"], json::parse(R"(["Recharger"])"));
}

TEST_F(PageErreurVue, TexteDuMoteurMontreCommeTexte) {
  charger(ixo::etatEchec("https://acme.ixo.example/<b>x</b>", "WebKitNetworkError", 399,
                         "<img src=x onerror=window.pirate=1>", 2s),
          true);
  // Zero img or b elements shows that the markup stayed text, and an undefined window.pirate that
  // its handler didn't run. The detail must still show the message character for character.
  EXPECT_EQ(vue.executer("return [document.querySelectorAll('img, b').length, window.pirate === undefined, "
                         "document.getElementById('d').textContent];"),
            json::parse(R"([0,true,"Détail : <img src=x onerror=window.pirate=1>"])"));
  // This domain and code get the general reason, with no fault assigned to the server or the
  // connection.
  EXPECT_EQ(vu()["raison"], "La page n’a pas pu être chargée.");
  EXPECT_EQ(vu()["faute"], nullptr);
}

}  // namespace
