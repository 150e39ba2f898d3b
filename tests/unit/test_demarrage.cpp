#include "common/demarrage.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>

#include "common/domaine.h"
#include "common/nom.h"
#include "test_config_outils.h"
#include "tests/unit/boucle_essai.h"

namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;
// Held as a std::string so that it can be joined to literals with + throughout the tables.
const std::string D(ixo::domaineService);

ixo::ArgumentsLancement lancer(const Args& args) {
  // Slot 0 plays the program path. The rows with no arguments expect an empty name, which shows
  // that this slot is not taken for one.
  std::vector<const char*> argv{"/chemin/ixo"};
  // The pointers borrow from args, which must outlive the call below.
  for (const auto& a : args) argv.push_back(a.c_str());
  return ixo::argumentsLancement(static_cast<int>(argv.size()), argv.data());
}

// Switches match in any letter case with either prefix, but only as whole words: "/reset/" is a
// name and "--reset=1" is dropped. The last name wins even when it is empty, so "acme" followed by
// "" gives "".
TEST(ArgumentsLancement, TableDesCas) {
  const std::tuple<Args, std::string, bool> cas[] = {
      {{}, "", false},
      {{"acme"}, "acme", false},
      {{"--RESET"}, "", true},
      {{"/Changer"}, "", true},
      {{"/reset", "--reset", "/changer", "--changer"}, "", true},
      {{"acme", "--changer"}, "acme", true},
      {{"acme", "beta"}, "beta", false},
      {{"acme", "-x"}, "acme", false},
      {{"acme", "--reset=1"}, "acme", false},
      {{"acme", ""}, "", false},
      {{"/reset/"}, "/reset/", false},
      {{"https://Acme." + D + "/"}, "https://Acme." + D + "/", false},
  };
  for (const auto& [args, nom, forcer] : cas) {
    const auto a = lancer(args);
    EXPECT_EQ(a.nom, nom) << ::testing::PrintToString(args);
    EXPECT_EQ(a.forcer, forcer) << ::testing::PrintToString(args);
  }
}

// --version se reconnaît seul, exactement : ni nom, ni commutateur, et rien d'autre ne le pose.
TEST(ArgumentsLancement, Version) {
  const std::tuple<Args, bool, std::string, bool> cas[] = {
      {{"--version"}, true, "", false},
      {{"acme", "--version", "--reset"}, true, "acme", true},
      {{"--VERSION"}, false, "", false},
      {{"-version"}, false, "", false},
      {{"--version=1"}, false, "", false},
      {{"version"}, false, "version", false},
      {{}, false, "", false},
  };
  for (const auto& [args, version, nom, forcer] : cas) {
    const auto a = lancer(args);
    EXPECT_EQ(a.version, version) << ::testing::PrintToString(args);
    EXPECT_EQ(a.nom, nom) << ::testing::PrintToString(args);
    EXPECT_EQ(a.forcer, forcer) << ::testing::PrintToString(args);
  }
  // The macro must expand to a string literal, since it is joined to "ixo " by literal
  // concatenation.
  EXPECT_EQ(ixo::texteVersion(), "ixo " IXO_VERSION_ATTENDUE);
}

// Le résolveur des tests compte les demandes et répond selon l'hôte.
class Demarrage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures this, so it must not stay installed after the fixture is gone; the
    // resolver it replaces is kept for TearDown. A host without a prepared answer counts as not
    // found.
    ancien_ = ixo::remplacerResolveur([this](const std::string& hote) {
      std::lock_guard v(verrou_);
      demandes_.push_back(hote);
      const auto r = reponses_.find(hote);
      return r == reponses_.end() ? ixo::Resolution::introuvable : r->second;
    });
  }
  // Runs before the members are destroyed, so no later lookup can reach them through the captured
  // pointer.
  void TearDown() override { ixo::remplacerResolveur(ancien_); }

  // La décision, la boucle tournant jusqu'à ce qu'elle vienne ; appels : combien de fois la
  // suite a été appelée en tout, et sync : combien l'ont été avant le retour.
  struct Decision {
    ixo::Cible cible;
    int appels = 0;
    int avantLeRetour = 0;
  };
  Decision decider(const std::string& argument, bool forcer) {
    essai::BoucleEssai boucle;
    Decision d;
    bool rendu = false;
    ixo::decisionDemarrage(argument, forcer, boucle.port(), [&](ixo::Cible c) {
      d.cible = std::move(c);
      ++d.appels;
      if (!rendu) ++d.avantLeRetour;
    });
    rendu = true;
    boucle.tournerJusqua([&] { return d.appels > 0; }, 20s);
    // Ni second appel ni minuteur laissé derrière.
    boucle.tournerJusqua([] { return false; }, 50ms);
    EXPECT_TRUE(boucle.delais().empty());
    return d;
  }
  std::string demarrage(const std::string& argument, bool forcer) {
    const Decision d = decider(argument, forcer);
    EXPECT_EQ(d.appels, 1) << argument;
    return d.cible.nom;
  }

  essai::Environnement env;
  std::mutex verrou_;
  std::vector<std::string> demandes_;
  std::map<std::string, ixo::Resolution> reponses_;

 private:
  ixo::Resolveur ancien_;
};

TEST_F(Demarrage, TableDeDecision) {
  const std::string hand = R"({"last":"x","recents":["x","y"]})";  // réécrit, il changerait d'octets
  const std::string introuvableX = "Instance « x." + D + " » introuvable. Vérifiez l'orthographe.";
  const std::string injoignableX = "Impossible de joindre x." + D + ". Vérifiez votre connexion Internet.";
  const std::string invalide = "Nom invalide : lettres, chiffres et tirets uniquement.";
  const std::string rienDeNeuf = "(inchangé)";
  struct Cas {
    std::string fichier;  // vide : pas de fichier
    Args args;
    bool majuscule;
    ixo::Resolution reponse;  // pour tout hôte
    std::string decision, erreur;
    Args demandes;
    std::string fichierApres;  // rienDeNeuf : octets d'avant
  };
  const std::string xPremier = ixo::encoderConfig({"x", std::vector<std::string>{"x", "y"}, ""});
  const std::string acmePremier = ixo::encoderConfig({"acme", std::vector<std::string>{"acme", "x", "y"}, ""});
  const auto trouve = ixo::Resolution::trouve;
  const Cas cas[] = {
      {"", {}, false, trouve, "", "", {}, rienDeNeuf},
      {"", {}, true, trouve, "", "", {}, rienDeNeuf},
      {hand, {}, false, trouve, "x", "", {"x." + D}, xPremier},
      {hand, {}, false, ixo::Resolution::introuvable, "", introuvableX, {"x." + D}, rienDeNeuf},
      {hand, {}, false, ixo::Resolution::echec, "", injoignableX, {"x." + D}, rienDeNeuf},
      {hand, {}, true, trouve, "", "", {}, rienDeNeuf},
      {hand, {"--RESET"}, false, trouve, "", "", {}, rienDeNeuf},
      {hand, {"/Changer"}, false, trouve, "", "", {}, rienDeNeuf},
      {hand, {"acme", "--changer"}, false, trouve, "", "", {}, rienDeNeuf},
      {hand, {"ACME!"}, false, trouve, "", invalide, {}, rienDeNeuf},
      {hand, {"ACME!", "--reset"}, true, trouve, "", invalide, {}, rienDeNeuf},
      {hand, {"acme", "beta", "-x"}, false, ixo::Resolution::introuvable, "",
       "Instance « beta." + D + " » introuvable. Vérifiez l'orthographe.", {"beta." + D}, rienDeNeuf},
      {hand, {"https://Acme." + D + "/"}, false, trouve, "acme", "", {"acme." + D}, acmePremier},
      {hand, {"acme", ""}, false, trouve, "x", "", {"x." + D}, xPremier},
      {"", {"acme"}, false, ixo::Resolution::echec, "",
       "Impossible de joindre acme." + D + ". Vérifiez votre connexion Internet.", {"acme." + D}, rienDeNeuf},
      // Un « last » qui n'est pas un nom d'instance : accueil, sans demande DNS.
      {R"({"last":"autre.test/","recents":["x"]})", {}, false, trouve, "", "", {}, rienDeNeuf},
      {R"({"last":"evil.example#","recents":["x"]})", {}, false, trouve, "", "", {}, rienDeNeuf},
      {R"({"last":"ACME"})", {}, false, trouve, "", "", {}, rienDeNeuf},
      {R"({"last":"x\u0000.autre.test"})", {}, false, trouve, "", "", {}, rienDeNeuf},
      {R"({"last":")" + std::string(64, 'a') + R"("})", {}, false, trouve, "", "", {}, rienDeNeuf},
      {R"({"last":"autre.test/","recents":["x"]})", {"acme"}, false, trouve, "acme", "", {"acme." + D},
       ixo::encoderConfig({"acme", std::vector<std::string>{"acme", "x"}, ""})},
  };
  for (const auto& c : cas) {
    const std::string trace = c.fichier + " " + ::testing::PrintToString(c.args);
    ixo::attendreEcritures();
    std::filesystem::remove_all(ixo::dossierAppli());
    essai::viderConfig();
    if (!c.fichier.empty()) essai::ecrire(env.fichierConfig(), c.fichier);
    demandes_.clear();
    reponses_.clear();
    reponses_["x." + D] = reponses_["acme." + D] = reponses_["beta." + D] = c.reponse;
    // Un résolveur complaisant pour tout autre hôte : seul le contrôle du nom arrête la demande.
    for (const auto& autre : {std::string("autre.test/"), std::string("evil.example#"), std::string("ACME"),
                              std::string("x\0.autre.test", 14), std::string(64, 'a')})
      reponses_[autre + "." + D] = ixo::Resolution::trouve;

    ixo::chargerConfig();
    const auto a = lancer(c.args);
    // Le nom annoncé d'avance est celui que la décision vérifie, et rien n'est demandé pour lui.
    const std::string annonce = ixo::cibleAVerifier(a.nom, a.forcer || c.majuscule).nom;
    EXPECT_TRUE(demandes_.empty()) << trace;
    EXPECT_EQ(annonce.empty() ? Args{} : Args{annonce + "." + D}, c.demandes) << trace;
    const Decision d = decider(a.nom, a.forcer || c.majuscule);
    EXPECT_EQ(d.cible.nom, c.decision) << trace;
    EXPECT_EQ(d.appels, 1) << trace;
    // Sans rien à vérifier, la décision est là au retour ; sinon elle vient par la boucle.
    EXPECT_EQ(d.avantLeRetour, c.demandes.empty() ? 1 : 0) << trace;
    EXPECT_EQ(ixo::lireConfig().erreur, c.erreur) << trace;
    EXPECT_EQ(demandes_, c.demandes) << trace;
    const auto apres = essai::lire(env.fichierConfig());
    if (c.fichierApres == rienDeNeuf) {
      EXPECT_EQ(apres, c.fichier.empty() ? std::nullopt : std::optional(c.fichier)) << trace;
    } else {
      EXPECT_EQ(apres, c.fichierApres) << trace;
    }
  }
}

// Une vérification ratée laisse la dernière instance en place : la page d'accueil le montre avec le message.
TEST_F(Demarrage, EchecGardeLeNomRetenu) {
  essai::ecrire(env.fichierConfig(), R"({"last":"x","recents":["x"]})");
  ixo::chargerConfig();
  EXPECT_EQ(demarrage("", false), "");
  const auto c = ixo::lireConfig();
  EXPECT_EQ(c.derniere, "x");
  EXPECT_EQ(c.recentes, std::vector<std::string>{"x"});
}

// « ixo acme », beta retenue : le message parle d'acme, et l'accueil doit mettre acme dans
// son champ ; seul un échec de connexion attend le retour du réseau.
TEST_F(Demarrage, LErreurNommeLInstanceVerifiee) {
  struct Cas {
    const char* nom;
    Args args;
    ixo::Resolution reponse;
    std::string erreurNom;
    bool reseau;
  };
  const Cas cas[] = {
      {"argument_injoignable", {"acme"}, ixo::Resolution::echec, "acme", true},
      {"argument_introuvable", {"acme"}, ixo::Resolution::introuvable, "acme", false},
      {"retenu_injoignable", {}, ixo::Resolution::echec, "beta", true},
      {"adresse_injoignable", {"https://ACME." + D + "/x"}, ixo::Resolution::echec, "acme", true},
      {"nom_refuse", {"ACME!"}, ixo::Resolution::echec, "", false},
  };
  for (const auto& c : cas) {
    ixo::attendreEcritures();
    std::filesystem::remove_all(ixo::dossierAppli());
    essai::viderConfig();
    essai::ecrire(env.fichierConfig(), R"({"last":"beta","recents":["beta"]})");
    ixo::chargerConfig();
    reponses_["acme." + D] = reponses_["beta." + D] = c.reponse;
    const auto a = lancer(c.args);
    EXPECT_EQ(demarrage(a.nom, false), "") << c.nom;
    const auto lue = ixo::lireConfig();
    EXPECT_FALSE(lue.erreur.empty()) << c.nom;
    EXPECT_EQ(lue.erreurNom, c.erreurNom) << c.nom;
    EXPECT_EQ(lue.erreurReseau, c.reseau) << c.nom;
    EXPECT_EQ(lue.derniere, "beta") << c.nom;
    // Donnés une fois, comme le message.
    const auto encore = ixo::lireConfig();
    EXPECT_EQ(encore.erreurNom, "") << c.nom;
    EXPECT_FALSE(encore.erreurReseau) << c.nom;
  }
}

// Le DNS ne répond pas : l'échéance décide pour l'accueil avec le message de connexion, une
// fois ; la réponse qui arrive ensuite ne retient ni n'ouvre rien.
TEST_F(Demarrage, EcheancePuisReponseTardive) {
  essai::ecrire(env.fichierConfig(), R"({"last":"beta","recents":["beta"]})");
  ixo::chargerConfig();
  std::mutex m;
  std::condition_variable cv;
  bool libre = false;
  ixo::remplacerResolveur([&](const std::string&) {
    std::unique_lock l(m);
    cv.wait(l, [&] { return libre; });
    return ixo::Resolution::trouve;
  });
  essai::BoucleEssai boucle;
  std::vector<ixo::Cible> decisions;
  ixo::decisionDemarrage("acme", false, boucle.port(), [&](ixo::Cible c) { decisions.push_back(c); });
  EXPECT_TRUE(decisions.empty());
  EXPECT_EQ(boucle.delais(), std::vector<std::chrono::milliseconds>{6000ms});
  EXPECT_EQ(boucle.echoir(), 1u);
  ASSERT_EQ(decisions, std::vector<ixo::Cible>{ixo::Cible{}});
  const auto lue = ixo::lireConfig();
  EXPECT_EQ(lue.erreur, "Impossible de joindre acme." + D + ". Vérifiez votre connexion Internet.");
  EXPECT_EQ(lue.erreurNom, "acme");
  EXPECT_TRUE(lue.erreurReseau);
  {
    std::lock_guard l(m);
    libre = true;
  }
  cv.notify_all();
  ASSERT_TRUE(boucle.executerProchaine());
  EXPECT_EQ(decisions.size(), 1u);
  EXPECT_EQ(ixo::copieConfig().derniere, "beta");
  EXPECT_EQ(essai::lire(env.fichierConfig()), std::optional<std::string>(R"({"last":"beta","recents":["beta"]})"));
}

// Une adresse en argument : la page demandée est gardée ; un lien hostile mène à l'accueil
// avec son message, sans demande DNS.
TEST_F(Demarrage, AdressesEnArgument) {
  const std::string invalide = "Nom invalide : lettres, chiffres et tirets uniquement.";
  const std::string hors = "Lien refusé : il mènerait hors de acme." + D + ".";
  const std::tuple<std::string, ixo::Cible, std::string, Args> cas[] = {
      {"ixo://acme/page2", {"acme", "https://acme." + D + "/page2"}, "", {"acme." + D}},
      {"IXO://Acme/a b?c=d#e", {"acme", "https://acme." + D + "/a%20b?c=d#e"}, "", {"acme." + D}},
      {"https://acme." + D + "/x", {"acme", "https://acme." + D + "/x"}, "", {"acme." + D}},
      {"acme", {"acme", "https://acme." + D + "/"}, "", {"acme." + D}},
      {"ixo://evil.example@acme/", {}, invalide, {}},
      {"ixo://acme.other.example/", {}, invalide, {}},
      {"ixo://acme/..%2F", {}, hors, {}},
  };
  for (const auto& [argument, attendue, erreur, demandes] : cas) {
    ixo::attendreEcritures();
    std::filesystem::remove_all(ixo::dossierAppli());
    essai::viderConfig();
    ixo::chargerConfig();
    demandes_.clear();
    reponses_["acme." + D] = ixo::Resolution::trouve;
    EXPECT_EQ(decider(lancer({argument}).nom, false).cible, attendue) << argument;
    EXPECT_EQ(ixo::lireConfig().erreur, erreur) << argument;
    EXPECT_EQ(demandes_, demandes) << argument;
    EXPECT_EQ(ixo::lireConfig().derniere, attendue.nom) << argument;
  }
}

// Un lien vers une instance que l'utilisateur n'a jamais ouverte n'est pas ouvert au
// démarrage de lui-même : il sera demandé. Un nom tapé, une instance retenue, un lien refusé
// (dit par l'accueil) ou la touche Maj suivent le chemin ordinaire.
TEST_F(Demarrage, LienADemander) {
  essai::ecrire(env.fichierConfig(), R"({"last":"acme","recents":["acme","beta"]})");
  ixo::chargerConfig();
  const std::tuple<std::string, bool, bool> cas[] = {
      {"ixo://evil/connexion", false, true},
      {"https://evil." + D + "/", false, true},
      {"IXO://Evil/", false, true},
      {"ixo://evil/connexion", true, false},  // Maj ou --changer : l'accueil de toute façon
      {"ixo://acme/page", false, false},
      {"ixo://beta/", false, false},
      {"https://beta." + D + "/doc", false, false},
      {"evil", false, false},                 // un nom tapé à la ligne de commande
      {"", false, false},
      {"ixo://evil.example@acme/", false, false},  // refusé : l'accueil le dira
      {"https://autre.test/", false, false},
  };
  for (const auto& [argument, forcer, attendu] : cas)
    EXPECT_EQ(ixo::lienADemander(argument, forcer), attendu) << argument << " forcer=" << forcer;
}

}  // namespace
