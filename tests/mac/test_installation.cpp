// L’offre d’installation au démarrage, avec de vrais fichiers : un dossier Applications
// du système temporaire et des outils de copie et d’ouverture qui notent leurs arguments.
#include "main_darwin/installation.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "common/config.h"
#include "tests/mac/scenario.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

constexpr const char* titreOffre = "Installer ixo dans le dossier Applications ?";
constexpr const char* conseil = "Glissez ixo.app dans le dossier Applications depuis le Finder.";

class Installation : public Scenario {
 public:
  void SetUp() override {
    Scenario::SetUp();
    ixo::appli = msg<id>(ixo::classe("NSApplication"), "sharedApplication");
    racine_ = maison_ / "disque";
    systeme_ = racine_ / "Applications";
    outils_ = racine_ / "outils";
    fs::create_directories(systeme_);
    fs::create_directories(outils_);
    sim::corbeille((maison_ / ".Trash").string());
    // La copie note ses arguments puis copie ; l’ouverture note les siens d’un coup.
    outil("ditto", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/ditto.args\"\ncp -R \"$1\" \"$2\"\n");
    outil("open", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/open.tmp\"\nmv \"$(dirname \"$0\")/open.tmp\" \"$(dirname \"$0\")/open.args\"\n");
    ancien_ = ixo::cheminsInstallation();
    ixo::cheminsInstallation() = {systeme_.string(), (outils_ / "ditto").string(), (outils_ / "open").string()};
  }
  void TearDown() override {
    ixo::cheminsInstallation() = ancien_;
    Scenario::TearDown();
  }

  void outil(const std::string& nom, const std::string& corps) {
    ecrire(outils_ / nom, "#!/bin/sh\n" + corps);
    fs::permissions(outils_ / nom, fs::perms::owner_all);
  }
  // Un paquet minimal à ce chemin.
  static fs::path paquet(const fs::path& chemin) {
    ecrire(chemin / "Contents/MacOS/ixo", "binaire");
    sim::cheminPaquet(chemin.string());
    return chemin;
  }
  static std::vector<std::string> lignesDe(const fs::path& f) {
    std::vector<std::string> l;
    std::istringstream in(lire(f));
    for (std::string s; std::getline(in, s);) l.push_back(s);
    return l;
  }
  // L’ouverture part sans attente : on attend sa trace, borné contre un blocage.
  std::vector<std::string> argumentsOpen() {
    for (int i = 0; i < 500 && !fs::exists(outils_ / "open.args"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return lignesDe(outils_ / "open.args");
  }
  static bool marque() { return ixo::drapeau("ne-pas-installer"); }

  fs::path racine_, systeme_, outils_;
  ixo::CheminsInstallation ancien_;
};

TEST_F(Installation, PasDOffreHorsPaquetDejaInstalleOuMarque) {
  const fs::path cas[] = {
      racine_ / "bin/ixo",                          // hors d’un paquet
      systeme_ / "ixo.app",                         // déjà installé
      systeme_ / "Utilitaires/ixo.app",             // sous-dossier du dossier du système
      maison_ / "Applications/ixo.app",             // dossier Applications de l’utilisateur
      maison_ / "Applications/Jeux/Mon ixo.app",
  };
  for (const fs::path& c : cas) {
    sim::cheminPaquet(c.string());
    EXPECT_FALSE(ixo::proposerInstallation()) << c;
  }
  // Une offre refusée ne revient pas : sans marqueur la question serait posée ici.
  ixo::poserDrapeau("ne-pas-installer");
  paquet(maison_ / "Téléchargements/ixo.app");
  EXPECT_FALSE(ixo::proposerInstallation());
  EXPECT_TRUE(sim::alertesMontrees().empty());
  EXPECT_TRUE(sim::journal("activateIgnoringOtherApps:").empty());
  EXPECT_FALSE(fs::exists(outils_ / "ditto.args"));
}

TEST_F(Installation, PlusTardPoseLeMarqueurEtNeRevientPas) {
  // Un dossier dont le nom commence seulement par Applications n’est pas le bon.
  paquet(racine_ / "ApplicationsOld/ixo.app");
  sim::reponses().alertes = {1001};
  EXPECT_FALSE(ixo::proposerInstallation());
  EXPECT_TRUE(marque());
  ASSERT_EQ(sim::alertesMontrees().size(), 1u);
  const auto a = sim::alertesMontrees()[0];
  EXPECT_EQ(a.message, titreOffre);
  EXPECT_EQ(a.informatif, "ixo apparaîtra dans le Launchpad et vous pourrez le garder dans le Dock.");
  EXPECT_EQ(a.boutons, (std::vector<std::string>{"Installer", "Plus tard"}));
  EXPECT_EQ(sim::journal("activateIgnoringOtherApps:").size(), 1u);
  EXPECT_FALSE(fs::exists(outils_ / "ditto.args"));
  // Lancement suivant : droit au but.
  EXPECT_FALSE(ixo::proposerInstallation());
  EXPECT_EQ(sim::alertesMontrees().size(), 1u);
}

TEST_F(Installation, CopieDansLeDossierDuSystemeRemplaceLAncienne) {
  // Espaces et guillemets dans le chemin : passés tels quels, sans interpréteur.
  const fs::path source = paquet(maison_ / "Téléchargements/ixo \"2\" $HOME.app");
  ecrire(systeme_ / "ixo.app/ancien.txt", "vieux");
  sim::reponses().alertes = {1000};
  EXPECT_TRUE(ixo::proposerInstallation());
  const fs::path destination = systeme_ / "ixo.app";
  EXPECT_EQ(lignesDe(outils_ / "ditto.args"), (std::vector<std::string>{source.string(), destination.string()}));
  EXPECT_EQ(lire(destination / "Contents/MacOS/ixo"), "binaire");
  EXPECT_FALSE(fs::exists(destination / "ancien.txt"));
  EXPECT_EQ(sim::misALaCorbeille(), std::vector<std::string>{source.string()});
  EXPECT_FALSE(fs::exists(source));
  EXPECT_EQ(argumentsOpen(), (std::vector<std::string>{"-n", destination.string()}));
  EXPECT_FALSE(marque());
  // La sonde n’a rien laissé ; aucun enfant n’attend d’être recueilli.
  std::vector<std::string> restes;
  for (auto& e : fs::directory_iterator(systeme_)) restes.push_back(e.path().filename().string());
  EXPECT_EQ(restes, std::vector<std::string>{"ixo.app"});
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(Installation, DossierDuSystemeInterditCopieChezLUtilisateur) {
  // Parent ordinaire : même root ne peut rien y créer.
  ecrire(racine_ / "fichier", "x");
  ixo::cheminsInstallation().applications = (racine_ / "fichier/Applications").string();
  const fs::path source = paquet(racine_ / "Volumes/ixo/ixo.app");
  sim::reponses().alertes = {1000};
  ASSERT_FALSE(fs::exists(maison_ / "Applications"));
  EXPECT_TRUE(ixo::proposerInstallation());
  const fs::path destination = maison_ / "Applications/ixo.app";
  EXPECT_EQ(lignesDe(outils_ / "ditto.args"), (std::vector<std::string>{source.string(), destination.string()}));
  EXPECT_EQ(lire(destination / "Contents/MacOS/ixo"), "binaire");
  EXPECT_EQ(argumentsOpen(), (std::vector<std::string>{"-n", destination.string()}));
}

TEST_F(Installation, TranslocaliseeCopieeEtLanceeSansCorbeille) {
  const fs::path source = paquet(racine_ / "private/var/folders/x/AppTranslocation/ABC/d/ixo.app");
  sim::reponses().alertes = {1000};
  EXPECT_TRUE(ixo::proposerInstallation());
  EXPECT_TRUE(sim::misALaCorbeille().empty());
  EXPECT_TRUE(fs::exists(source));
  EXPECT_EQ(argumentsOpen(), (std::vector<std::string>{"-n", (systeme_ / "ixo.app").string()}));
  EXPECT_FALSE(marque());
}

TEST_F(Installation, EchecDeLaCopieDitEtPoseLeMarqueur) {
  struct Cas {
    const char* nom;
    std::function<void(Installation&)> preparer;
    std::string erreur;
  };
  const Cas cas[] = {
      {"code de sortie", [](Installation& t) { t.outil("ditto", "exit 3\n"); }, "exit status 3"},
      {"outil absent",
       [](Installation& t) { ixo::cheminsInstallation().ditto = (t.outils_ / "absent").string(); },
       // Sous qemu-user (cmake/emuler-aarch64.sh), le vfork de posix_spawn devient un fork :
       // l’execve manqué de l’enfant ne remonte pas, seul son statut 127 le dit.
       std::getenv("IXO_PROGRAMME_EMULE") ? "exit status 127" : std::strerror(ENOENT)},
      {"outil tué", [](Installation& t) { t.outil("ditto", "kill -9 $$\n"); }, "signal 9"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    fs::remove(ixo::fichierDrapeau("ne-pas-installer"));
    ixo::cheminsInstallation().ditto = (outils_ / "ditto").string();
    c.preparer(*this);
    const fs::path source = paquet(maison_ / "Téléchargements/ixo.app");
    sim::reponses().alertes = {1000, 1000};
    const std::size_t avant = sim::alertesMontrees().size();
    EXPECT_FALSE(ixo::proposerInstallation());
    const auto alertes = sim::alertesMontrees();
    ASSERT_EQ(alertes.size(), avant + 2);
    EXPECT_EQ(alertes.back().message, "Installation impossible");
    EXPECT_EQ(alertes.back().informatif, std::string(conseil) + "\n\n" + c.erreur);
    EXPECT_EQ(alertes.back().boutons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(marque());
    EXPECT_TRUE(fs::exists(source));
    EXPECT_TRUE(sim::misALaCorbeille().empty());
    EXPECT_FALSE(fs::exists(outils_ / "open.args"));
  }
}

}  // namespace
