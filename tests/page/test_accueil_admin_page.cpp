// L’accueil quand l’entreprise a réglé ixo : verrouillé sur son instance, ou seulement proposé,
// dans un vrai WebKit, le côté natif étant le vrai répartiteur avec les vrais réglages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/accueil.h"
#include "common/config.h"
#include "common/json_texte.h"
#include "common/reglages_admin.h"
#include "tests/page/banc.h"
#include "tests/page/natif.h"

namespace {

using nlohmann::json;

const std::string refusBeta =
    "« beta.ixo.example » n’a pas été ouverte : votre entreprise a réglé ixo sur l’instance « acme.ixo.example ».";

class AccueilAdmin : public ::testing::Test {
 protected:
  // L’entreprise a verrouillé acme ; la page est rendue avec ou sans ce verrou.
  explicit AccueilAdmin(std::string page) : natif{vue, std::move(page)} {}
  static void SetUpTestSuite() { banc::initialiser(); }
  void TearDown() override { ixo::poserReglagesAdmin(anciens_); }

  // L’accueil rendu avec ce verrou, chargé, la réponse à ixoConfig passée.
  void ouvrirPage() {
    const size_t avant = vue.messages.size();
    ASSERT_TRUE(vue.charger(natif.accueil()));
    ASSERT_TRUE(banc::tourner([&] { return vue.messages.size() > avant; }));
    vue.executer("await null;");
  }
  void capturer(const std::string& nom) { EXPECT_TRUE(vue.capturerPosee("captures/" + nom + ".png")) << nom; }
  // Ce que l’utilisateur voit et peut faire.
  json etatPage() {
    return vue.executer(R"(
      const $ = id => document.getElementById(id);
      const vu = e => !!e && getComputedStyle(e).display !== 'none' && !e.closest('[hidden]');
      return { surtitre: document.querySelector('.eyebrow').textContent, titre: document.querySelector('h1').textContent,
               chapeau: document.querySelector('.lead').textContent,
               champ: $('fld').innerText.replace(/\s+/g, ''), saisie: vu($('n')), lectureSeule: $('n').readOnly,
               message: $('m').textContent, recents: vu($('rec')), raccourci: vu(document.querySelector('.keys')),
               focus: document.activeElement && document.activeElement.id };)");
  }

  ixo::ReglagesAdmin anciens_ = ixo::poserReglagesAdmin({"acme", true, true});
  banc::Vue vue;
  banc::Natif natif;
};

class AccueilVerrouille : public AccueilAdmin {
 protected:
  AccueilVerrouille() : AccueilAdmin(ixo::pageAccueil(ixo::raccourciMac, "acme")) {}
};

class AccueilOrdinaire : public AccueilAdmin {
 protected:
  AccueilOrdinaire() : AccueilAdmin(ixo::pageAccueil(ixo::raccourciMac)) {}
};

const json verrouillee = {
    {"surtitre", "Réglé par votre entreprise"},
    {"titre", "Votre instance"},
    {"chapeau",
     "Votre entreprise a réglé ixo sur cette instance : il n'en ouvre pas d'autre. Pour en changer, adressez-vous à "
     "son service informatique."},
    {"champ", "https://acme.ixo.example"},
    {"saisie", false},  // aucun champ où taper
    {"lectureSeule", true},
    {"message", ""},
    {"recents", false},
    {"raccourci", false},
    {"focus", "b"},
};

TEST_F(AccueilVerrouille, VerrouilleeNommeLInstanceSansEnOffrirDAutre) {
  // Les récentes et le dernier nom de l’utilisateur restent à lui, mais ne sont pas montrés.
  natif.ecrireReglages(R"({"last":"beta","recents":["beta","gamma"]})");
  ouvrirPage();
  EXPECT_EQ(etatPage(), verrouillee);
  EXPECT_EQ(vue.executer("return document.querySelectorAll('#chips .chip').length;"), 0);
  capturer("accueil-verrouille");

  // « Ouvrir ixo » (ou Entrée) ouvre l’instance de l’entreprise, sans rien écrire pour l’utilisateur.
  natif.repondreHote("acme.ixo.example", ixo::Resolution::trouve);
  vue.executer("document.getElementById('b').click();");
  ASSERT_TRUE(banc::tourner([&] { return !natif.navigations.empty(); }));
  EXPECT_EQ(natif.navigations, std::vector<std::string>{"acme"});
  EXPECT_EQ(vue.messages.back(), R"({"id":2,"method":"ouvrir","params":["acme"]})");
  EXPECT_EQ(json::parse(natif.lireReglages()), json::parse(R"({"last":"beta","recents":["beta","gamma"]})"));
}

// Un autre nom qui arriverait quand même (champ forcé par un script) : refusé par l’application.
TEST_F(AccueilVerrouille, UnAutreNomForceEstRefuse) {
  natif.repondreHote("beta.ixo.example", ixo::Resolution::trouve);
  ouvrirPage();
  EXPECT_EQ(vue.executer("return await ixoOuvrir('beta', " + ixo::jsonChaine(natif.etat.jetonAccueil) +
                         ").then(() => 'résolue', e => e.message);"),
            refusBeta);
  EXPECT_EQ(vue.executer("return await ixoOublier('acme', " + ixo::jsonChaine(natif.etat.jetonAccueil) +
                         ").then(() => 'résolue', e => e.message);"),
            "« acme.ixo.example » ne peut pas être oubliée : votre entreprise a réglé ixo sur cette instance.");
  EXPECT_TRUE(natif.navigations.empty());
}

// Un lien vers une autre instance au démarrage : l’accueil verrouillé dit pourquoi il ne s’est pas ouvert.
TEST_F(AccueilVerrouille, LeRefusDUnLienSAfficheSousLInstance) {
  ixo::signalerErreur(refusBeta);
  ouvrirPage();
  json attendu = verrouillee;
  attendu["message"] = refusBeta;
  EXPECT_EQ(etatPage(), attendu);
  capturer("accueil-verrouille-refus");
  // Le message ne revient pas au prochain affichage.
  ouvrirPage();
  EXPECT_EQ(etatPage(), verrouillee);
}

// Hors ligne au démarrage : l’échec s’affiche, et le retour du réseau refait l’essai de lui-même.
TEST_F(AccueilVerrouille, EchecDeConnexionPuisRetourDuReseau) {
  const std::string message = "Impossible de joindre acme.ixo.example. Vérifiez votre connexion Internet.";
  ixo::signalerErreur(message, "acme", true);
  ouvrirPage();
  json attendu = verrouillee;
  attendu["message"] = message;
  EXPECT_EQ(etatPage(), attendu);
  natif.repondreHote("acme.ixo.example", ixo::Resolution::trouve);
  vue.evaluer("window.__ixoReseau&&window.__ixoReseau()");
  ASSERT_TRUE(banc::tourner([&] { return !natif.navigations.empty(); }));
  EXPECT_EQ(natif.navigations, std::vector<std::string>{"acme"});
}

// Une page rendue sans le verrou (il ne peut venir que du démarrage) apprend le verrou de la
// réponse des réglages, et s’y range.
TEST_F(AccueilOrdinaire, LeVerrouDitParLesReglagesSuffit) {
  natif.ecrireReglages(R"({"last":"beta","recents":["beta"]})");
  ouvrirPage();
  EXPECT_EQ(etatPage(), verrouillee);
}

// Proposée seulement : la page est la page ordinaire ; sans nom de l’utilisateur, le champ
// porte celui de l’entreprise, qu’il peut remplacer.
TEST_F(AccueilOrdinaire, ProposeeRemplitLeChampVide) {
  ixo::poserReglagesAdmin({"acme", false, true});
  natif.ecrireReglages(R"({"last":"","recents":["gamma"]})");
  ouvrirPage();
  EXPECT_EQ(vue.executer("const n = document.getElementById('n');"
                         " return [n.value, n.readOnly, n.selectionStart, n.selectionEnd,"
                         " document.getElementById('rec').hidden, document.querySelector('h1').textContent];"),
            json::parse(R"(["acme",false,0,4,false,"Ouvrez votre instance"])"));
  // Le dernier nom de l’utilisateur passe avant.
  natif.ecrireReglages(R"({"last":"beta","recents":["beta"]})");
  ouvrirPage();
  EXPECT_EQ(vue.executer("return document.getElementById('n').value;"), "beta");
}

}  // namespace
