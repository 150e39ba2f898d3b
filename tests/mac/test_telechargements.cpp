// Téléchargements, sur un vrai dossier personnel temporaire : destination choisie par le
// délégué, noms promis aux téléchargements en cours, notices dans la vue principale.
#include <filesystem>

#include "common/pont.h"
#include "common/telechargement.h"
#include "main_darwin/fenetres.h"
#include "tests/mac/scenario.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

class Telechargements : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    ixo::telechargements.clear();
    ixo::appli = msg<id>(ixo::classe("NSApplication"), "sharedApplication");
    ixo::vue = ixo::nouvelleVue(msg<id>(ixo::classe("WKWebViewConfiguration"), "new"), {{0, 0}, {1280, 840}});
    popup_ = ixo::nouvelleVue(msg<id>(ixo::classe("WKWebViewConfiguration"), "new"), {{0, 0}, {560, 720}});
    sim::viderJournal();
  }
  void TearDown() override {
    ixo::telechargements.clear();
    Scenario::TearDown();
  }

  fs::path dossier() const { return maison_ / "Downloads"; }

  // Une navigation de la vue devenue téléchargement, comme WebKit la mène.
  static id demarrer(id vueWeb, bool parAction = true) {
    sim::id t = sim::telechargement();
    sim::id origine = parAction ? sim::actionNavigation("https://acme.ixo.example/f", true)
                                : sim::reponseNavigation(sim::reponse("https://acme.ixo.example/f", "x/y"), false);
    sim::devenirTelechargement(s(vueWeb), origine, t);
    return p(t);
  }
  static std::string destination(id t, std::optional<std::string> nom) {
    auto chemin = sim::choisirDestination(s(t), sim::reponse("https://acme.ixo.example/f", "x/y"),
                                          nom ? sim::chaine(*nom) : nullptr);
    EXPECT_TRUE(chemin);
    return chemin.value_or("");
  }
  static std::vector<std::string> scripts(id v) { return sim::comme<sim::VueWeb>(s(v))->scripts; }

  id popup_ = nil;
};

TEST_F(Telechargements, LeDelegueSuitLesDeuxSortesDeTelechargement) {
  id parAction = demarrer(ixo::vue, true);
  id parReponse = demarrer(popup_, false);
  EXPECT_EQ(sim::comme<sim::Telechargement>(s(parAction))->delegue, s(ixo::delegue));
  EXPECT_EQ(sim::comme<sim::Telechargement>(s(parReponse))->delegue, s(ixo::delegue));
}

TEST_F(Telechargements, NomsChoisisParLeDelegue) {
  // Le dossier n’existe pas encore : il est créé.
  EXPECT_EQ(destination(demarrer(ixo::vue), "LISEZMOI"), (dossier() / "LISEZMOI").string());
  EXPECT_TRUE(fs::is_directory(dossier()));
  ecrire(dossier() / "rapport.pdf", "a");
  ecrire(dossier() / "rapport (1).pdf", "b");
  EXPECT_EQ(destination(demarrer(ixo::vue), "rapport.pdf"), (dossier() / "rapport (2).pdf").string());
  EXPECT_EQ(destination(demarrer(ixo::vue), "a/b.txt"), (dossier() / "a-b.txt").string());
  EXPECT_EQ(destination(demarrer(ixo::vue), std::nullopt), (dossier() / "telechargement").string());
  // Jamais hors du dossier.
  EXPECT_EQ(destination(demarrer(ixo::vue), ".."), (dossier() / ". (1).").string());
  // L’URL rendue à WebKit est une URL de fichier.
  EXPECT_EQ(sim::journal("fileURLWithPath:").size(), 5u);
}

TEST_F(Telechargements, DeuxTelechargementsEnCoursNOntPasLeMemeNom) {
  id premier = demarrer(ixo::vue);
  id second = demarrer(popup_);
  const std::string a = destination(premier, "rapport.pdf");
  const std::string b = destination(second, "rapport.pdf");
  EXPECT_EQ(a, (dossier() / "rapport.pdf").string());
  EXPECT_EQ(b, (dossier() / "rapport (1).pdf").string());
  // Décidé une seconde fois, un téléchargement ne se gêne pas lui-même.
  EXPECT_EQ(destination(premier, "rapport.pdf"), a);
  EXPECT_EQ(ixo::telechargements.size(), 2u);
  // Un téléchargement échoué libère son nom.
  sim::echouerTelechargement(s(premier), sim::erreur(-1005, "Perdu."));
  EXPECT_EQ(destination(demarrer(ixo::vue), "rapport.pdf"), a);
}

TEST_F(Telechargements, UnLienMortEstUnNomPris) {
  fs::create_directories(dossier());
  fs::create_symlink(maison_ / "ailleurs" / "photo.jpg", dossier() / "photo.jpg");
  EXPECT_EQ(destination(demarrer(ixo::vue), "photo.jpg"), (dossier() / "photo (1).jpg").string());
  EXPECT_FALSE(fs::exists(maison_ / "ailleurs"));
}

TEST_F(Telechargements, FinDansLaVuePrincipaleMemeDepuisUnePopup) {
  id t = demarrer(popup_);
  const std::string chemin = destination(t, "rapport final.pdf");
  sim::finirTelechargement(s(t));
  EXPECT_EQ(ixo::dernierFichier, chemin);
  EXPECT_TRUE(ixo::telechargements.empty());
  EXPECT_EQ(scripts(ixo::vue), std::vector<std::string>{ixo::scriptNoticeSucces(
                                   "Fichier enregistré dans Téléchargements", "rapport final.pdf", "Afficher dans le Finder")});
  EXPECT_TRUE(scripts(popup_).empty());
  EXPECT_EQ(sim::comme<sim::Application>(s(ixo::appli))->demandesAttention, std::vector<NSUInteger>{10});
}

TEST_F(Telechargements, EchecSansBoutonAvecLaDescriptionDuSysteme) {
  ixo::dernierFichier = "/ancien/fichier.pdf";
  id t = demarrer(ixo::vue);
  destination(t, "gros.zip");
  sim::echouerTelechargement(s(t), sim::erreur(-1005, "La connexion réseau a été perdue."));
  // Échoué avant sa destination, et sans description.
  sim::echouerTelechargement(s(demarrer(popup_)), sim::erreur(-1, std::nullopt));
  EXPECT_EQ(scripts(ixo::vue),
            (std::vector<std::string>{
                ixo::scriptNoticeEchec("Téléchargement interrompu", "La connexion réseau a été perdue."),
                ixo::scriptNoticeEchec("Téléchargement interrompu", ""),
            }));
  EXPECT_EQ(scripts(ixo::vue)[0].find("Afficher"), std::string::npos);
  EXPECT_TRUE(ixo::telechargements.empty());
  EXPECT_EQ(ixo::dernierFichier, "/ancien/fichier.pdf");
  EXPECT_TRUE(sim::comme<sim::Application>(s(ixo::appli))->demandesAttention.empty());
}

}  // namespace
