/*
 * Checks that the window size survives a write and a read back, and that a doubtful file never
 * gives an unusable size. Each test works on the path chemin() gives, two levels inside a folder
 * of its own that SetUp clears and TearDown removes. Files are written by ecrireTaille or by hand,
 * then read by lireTaille, which must answer with the stored, the bounded or the default size. The
 * last test reads from a child process, because a read that waits would otherwise hang the whole
 * run.
 */
#include "main_linux/taille.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class Taille : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps two runs at the same time apart. The folder is cleared but not
    // created, so the first test really starts without one.
    dossier = fs::temp_directory_path() / ("ixo-taille-" + std::to_string(::getpid()));
    fs::remove_all(dossier);
  }
  void TearDown() override { fs::remove_all(dossier); }
  void ecrireTexte(const std::string& texte) {
    fs::create_directories(dossier);
    std::ofstream(chemin()) << texte;
  }
  std::string chemin() const { return (dossier / "sous" / "fenetre.ini").string(); }
  fs::path dossier;
};

TEST_F(Taille, AllerRetourDansUnDossierACreer) {
  ixo::ecrireTaille(chemin(), {1000, 700, true});
  EXPECT_EQ(ixo::lireTaille(chemin()), (ixo::TailleFenetre{1000, 700, true}));
  // The mask drops bits outside rwx, then the mode must be exactly 0644.
  EXPECT_EQ(fs::status(chemin()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // All three values differ from the first write, so one left over from the old file would show.
  ixo::ecrireTaille(chemin(), {1400, 900, false});
  EXPECT_EQ(ixo::lireTaille(chemin()), (ixo::TailleFenetre{1400, 900, false}));
}

TEST_F(Taille, FichierAbsentOuAbimeDonneLaTailleParDefaut) {
  const ixo::TailleFenetre parDefaut{1280, 840, false};
  EXPECT_EQ(ixo::lireTaille(chemin()), parDefaut);
  const char* textes[] = {
      "pas un fichier de clés\n\x01\x02",
      "[fenetre]\nlargeur=grand\nhauteur=700\n",
      "[fenetre]\nlargeur=1000\n",
      "[autre]\nlargeur=1000\nhauteur=700\n",
  };
  for (const char* t : textes) {
    fs::create_directories(fs::path(chemin()).parent_path());
    std::ofstream(chemin()) << t;
    EXPECT_EQ(ixo::lireTaille(chemin()), parDefaut) << t;
  }
}

TEST_F(Taille, BorneeAuMinimumEtAUneTailleDEcran) {
  struct Cas {
    const char* texte;
    ixo::TailleFenetre attendue;
  };
  // 100 x 50 rises to the 820 x 600 minimum; 999999 drops to 16384 while 700, already within
  // range, stays. Without « maximisee », the answer is false.
  const Cas cas[] = {
      {"[fenetre]\nlargeur=100\nhauteur=50\n", {820, 600, false}},
      {"[fenetre]\nlargeur=-5\nhauteur=0\n", {820, 600, false}},
      {"[fenetre]\nlargeur=999999\nhauteur=700\nmaximisee=true\n", {16384, 700, true}},
  };
  for (const auto& c : cas) {
    fs::create_directories(fs::path(chemin()).parent_path());
    std::ofstream(chemin()) << c.texte;
    EXPECT_EQ(ixo::lireTaille(chemin()), c.attendue) << c.texte;
  }
}

// Un tube à la place du fichier (ou au bout d'un lien) ne bloque pas le démarrage : la
// taille par défaut, aussitôt. Dans un enfant borné par une alarme, un blocage se voit.
TEST_F(Taille, TubeALaPlaceDuFichier) {
  const std::string tube = (dossier / "tube").string();
  const char* formes[] = {"tube", "lien vers un tube"};
  for (const char* forme : formes) {
    // The first form leaves its tube at chemin(), where the symlink of the second must go.
    fs::remove_all(dossier);
    fs::create_directories(fs::path(chemin()).parent_path());
    if (std::string(forme) == "tube") {
      ASSERT_EQ(::mkfifo(chemin().c_str(), 0644), 0);
    } else {
      ASSERT_EQ(::mkfifo(tube.c_str(), 0644), 0);
      fs::create_symlink(tube, chemin());
    }
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
      ::alarm(10);
      ::_exit(ixo::lireTaille(chemin()) == ixo::TailleFenetre{1280, 840, false} ? 0 : 1);
    }
    int etat = 0;
    ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
    // If the read blocks, SIGALRM kills the child after 10 seconds: WIFEXITED is then false and
    // the raw state is printed.
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << forme << " : état " << etat;
  }
}

}  // namespace
