// Le lecteur des réglages de l’administrateur sous Linux, sur de vrais fichiers : seul un
// fichier à root, dans des dossiers à root, est pris ; le premier qui vient de l’administrateur
// décide. Les fichiers d’un autre utilisateur se font par chown : il faut être root.
#include "main_linux/reglages_admin.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using ixo::ReglagesAdmin;
using Lignes = std::vector<std::string>;

constexpr uid_t autreUtilisateur = 1000;

TEST(DossiersConfigSysteme, CommeLaNormeXdg) {
  const std::pair<const char*, std::vector<std::string>> cas[] = {
      {nullptr, {"/etc/xdg"}},
      {"", {"/etc/xdg"}},
      {"/a:/b/c", {"/a", "/b/c"}},
      // Un chemin relatif est écarté, un vide aussi ; l’ordre reste.
      {"/a::relatif:./b:/c/", {"/a", "/c/"}},
      {"relatif", {}},
  };
  for (const auto& [variable, attendus] : cas)
    EXPECT_EQ(ixo::dossiersConfigSysteme(variable), attendus) << (variable ? variable : "(absente)");
}

class LecteurAdmin : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "il faut être root pour poser des fichiers à root et à un autre";
    std::string modele = (fs::temp_directory_path() / "ixo-admin-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(modele.data()));
    racine = modele;
    ::chmod(racine.c_str(), 0755);
  }
  void TearDown() override {
    if (!racine.empty()) fs::remove_all(racine);
  }

  // Un dossier de configuration du système et son ixo/admin.json, à root, 0644.
  std::string poser(const std::string& dossier, const std::string& texte) {
    const fs::path d = fs::path(racine) / dossier;
    fs::create_directories(d / "ixo");
    for (fs::path p = d / "ixo"; p != fs::path(racine); p = p.parent_path()) ::chmod(p.c_str(), 0755);
    const fs::path f = d / "ixo" / "admin.json";
    std::ofstream(f, std::ios::binary) << texte;
    ::chmod(f.c_str(), 0644);
    return f.string();
  }
  std::string dossier(const std::string& nom) const { return racine + "/" + nom; }
  std::string ligne(const std::string& chemin, const std::string& texte) const {
    return "réglages d’administrateur (" + chemin + ") : " + texte;
  }

  std::string racine;
};

const std::string acme = R"({"instance":"acme","verrouillee":true})";
const std::string beta = R"({"instance":"beta"})";

TEST_F(LecteurAdmin, RienNullePartRienDit) {
  const auto lu = ixo::lireReglagesAdminLinux({dossier("a"), dossier("b"), "/chemin/qui/n/existe/pas"});
  EXPECT_EQ(lu.reglages, ReglagesAdmin{});
  EXPECT_EQ(lu.journal, Lignes{});
}

TEST_F(LecteurAdmin, LePremierDossierQuiEnAUnDecide) {
  poser("b", acme);
  poser("c", beta);
  const auto lu = ixo::lireReglagesAdminLinux({dossier("a"), dossier("b"), dossier("c")});
  EXPECT_EQ(lu.reglages, (ReglagesAdmin{"acme", true, true}));
  EXPECT_EQ(lu.journal, Lignes{});
}

// Chaque façon de ne pas venir de l’administrateur : écarté avec sa ligne, le dossier suivant lu.
struct CasConfiance {
  const char* nom;
  std::function<void(const std::string& fichier)> abimer;
  std::string raison;  // « DOSSIER » : le dossier ixo/ du fichier écarté
};

void PrintTo(const CasConfiance& c, std::ostream* os) { *os << c.nom; }

class ConfianceAdmin : public LecteurAdmin, public ::testing::WithParamInterface<CasConfiance> {};

TEST_P(ConfianceAdmin, EcarteEtLeSuivantPris) {
  const auto& c = GetParam();
  const std::string f = poser("a", acme);
  poser("b", beta);
  c.abimer(f);
  const auto lu = ixo::lireReglagesAdminLinux({dossier("a"), dossier("b")});
  EXPECT_EQ(lu.reglages, (ReglagesAdmin{"beta", false, true}));
  std::string raison = c.raison;
  if (const auto i = raison.find("DOSSIER"); i != std::string::npos) raison.replace(i, 7, dossier("a") + "/ixo");
  EXPECT_EQ(lu.journal, Lignes{ligne(f, raison)});
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfianceAdmin,
    ::testing::Values(
        CasConfiance{"fichier_d_un_autre", [](const std::string& f) { ASSERT_EQ(::chown(f.c_str(), autreUtilisateur, 0), 0); },
                     "à l’utilisateur 1000, pas à root, ignoré"},
        CasConfiance{"fichier_modifiable_par_tous", [](const std::string& f) { ::chmod(f.c_str(), 0666); },
                     "modifiable par d’autres que root, ignoré"},
        CasConfiance{"fichier_modifiable_par_le_groupe", [](const std::string& f) { ::chmod(f.c_str(), 0664); },
                     "modifiable par d’autres que root, ignoré"},
        CasConfiance{"dossier_d_un_autre",
                     [](const std::string& f) {
                       ASSERT_EQ(::chown(fs::path(f).parent_path().c_str(), autreUtilisateur, 0), 0);
                     },
                     "dans DOSSIER, à l’utilisateur 1000, pas à root, ignoré"},
        CasConfiance{"dossier_modifiable_par_tous",
                     [](const std::string& f) { ::chmod(fs::path(f).parent_path().c_str(), 0777); },
                     "dans DOSSIER, modifiable par d’autres que root, ignoré"},
        CasConfiance{"dossier_modifiable_par_le_groupe",
                     [](const std::string& f) { ::chmod(fs::path(f).parent_path().c_str(), 0775); },
                     "dans DOSSIER, modifiable par d’autres que root, ignoré"},
        CasConfiance{"un_dossier",
                     [](const std::string& f) {
                       fs::remove(f);
                       fs::create_directory(f);
                     },
                     "pas un fichier ordinaire, ignoré"},
        // Un tube n’est jamais ouvert : le démarrage n’attend pas qu’on y écrive.
        CasConfiance{"un_tube",
                     [](const std::string& f) {
                       fs::remove(f);
                       ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0);
                     },
                     "pas un fichier ordinaire, ignoré"},
        CasConfiance{"lien_vers_le_fichier_d_un_autre",
                     [](const std::string& f) {
                       const std::string cible = fs::path(f).parent_path().string() + "/vrai.json";
                       fs::rename(f, cible);
                       ASSERT_EQ(::chown(cible.c_str(), autreUtilisateur, 0), 0);
                       fs::create_symlink(cible, f);
                     },
                     "à l’utilisateur 1000, pas à root, ignoré"},
        CasConfiance{"lien_casse",
                     [](const std::string& f) {
                       fs::remove(f);
                       fs::create_symlink("/chemin/qui/n/existe/pas", f);
                     },
                     std::string("illisible (") + std::strerror(ENOENT) + "), ignoré"},
        CasConfiance{"trop_grand",
                     [](const std::string& f) {
                       std::ofstream(f, std::ios::binary) << std::string(ixo::tailleReglagesAdminMax + 1, ' ');
                     },
                     "illisible ou plus de 65536 octets, ignoré"}),
    [](const ::testing::TestParamInfo<CasConfiance>& i) { return std::string(i.param.nom); });

// Un dossier à root que tous peuvent écrire mais marqué « sticky » (comme /tmp) : personne
// d’autre que root n’y renomme ce qui est à root.
TEST_F(LecteurAdmin, DossierStickyARootAdmis) {
  const std::string f = poser("s", acme);
  ::chmod(dossier("s").c_str(), 01777);
  const auto lu = ixo::lireReglagesAdminLinux({dossier("s")});
  EXPECT_EQ(lu.reglages, (ReglagesAdmin{"acme", true, true}));
  EXPECT_EQ(lu.journal, Lignes{});
  // Le même, à un autre utilisateur : celui-là pourrait le vider.
  ASSERT_EQ(::chown(dossier("s").c_str(), autreUtilisateur, 0), 0);
  EXPECT_EQ(ixo::lireReglagesAdminLinux({dossier("s")}).journal,
            Lignes{ligne(f, "dans " + dossier("s") + ", à l’utilisateur 1000, pas à root, ignoré")});
}

// Un lien posé ailleurs vers un fichier de l’administrateur : c’est le fichier qui compte,
// et lui seul est vérifié (un utilisateur ne peut désigner que ce que root a posé).
TEST_F(LecteurAdmin, LienVersUnFichierDeLAdministrateur) {
  const std::string vrai = poser("vrai", acme);
  fs::create_directories(dossier("lien") + "/ixo");
  ASSERT_EQ(::chown((dossier("lien") + "/ixo").c_str(), autreUtilisateur, 0), 0);
  fs::create_symlink(vrai, dossier("lien") + "/ixo/admin.json");
  const auto lu = ixo::lireReglagesAdminLinux({dossier("lien")});
  EXPECT_EQ(lu.reglages, (ReglagesAdmin{"acme", true, true}));
  EXPECT_EQ(lu.journal, Lignes{});
}

// Le premier fichier de l’administrateur parle seul, même abîmé : une faute de frappe ne fait
// pas passer en silence aux réglages d’un autre dossier.
TEST_F(LecteurAdmin, LePremierFichierDeConfianceDecideMemeAbime) {
  const std::string f = poser("a", R"({"instance":"acme",)");
  poser("b", beta);
  const auto lu = ixo::lireReglagesAdminLinux({dossier("a"), dossier("b")});
  EXPECT_EQ(lu.reglages, ReglagesAdmin{});
  EXPECT_EQ(lu.journal, Lignes{ligne(f, "ce n’est pas du JSON valide, réglages ignorés")});

  const std::string g = poser("a", R"({"instance":"beta","verrouillee":"oui","couleur":"bleu"})");
  const auto lu2 = ixo::lireReglagesAdminLinux({dossier("a"), dossier("b")});
  EXPECT_EQ(lu2.reglages, (ReglagesAdmin{"beta", false, true}));
  EXPECT_EQ(lu2.journal, (Lignes{ligne(g, "« verrouillee » doit valoir vrai ou faux, ignorée"),
                                 ligne(g, "clé « couleur » inconnue, ignorée")}));
}

// Au démarrage : les dossiers de l’environnement, les réglages posés, chaque écart au journal.
TEST_F(LecteurAdmin, ChargesDepuisLEnvironnement) {
  const std::string f = poser("a", acme);
  ASSERT_EQ(::chown(f.c_str(), autreUtilisateur, 0), 0);
  poser("b", R"({"instance":"beta","proposerInstallation":false})");
  const char* avant = std::getenv("XDG_CONFIG_DIRS");
  const std::string ancien = avant ? avant : "";
  ::setenv("XDG_CONFIG_DIRS", (dossier("a") + ":" + dossier("b")).c_str(), 1);
  Lignes journal;
  const guint poignee = g_log_set_handler(
      "ixo", G_LOG_LEVEL_WARNING,
      [](const gchar*, GLogLevelFlags, const gchar* message, gpointer lignes) {
        static_cast<Lignes*>(lignes)->push_back(message);
      },
      &journal);
  const ReglagesAdmin anciens = ixo::poserReglagesAdmin({});
  ixo::chargerReglagesAdmin();
  const ReglagesAdmin lus = *ixo::reglagesAdmin();
  ixo::poserReglagesAdmin(anciens);
  g_log_remove_handler("ixo", poignee);
  if (avant) ::setenv("XDG_CONFIG_DIRS", ancien.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_DIRS");
  EXPECT_EQ(lus, (ReglagesAdmin{"beta", false, false}));
  EXPECT_EQ(journal, Lignes{ligne(f, "à l’utilisateur 1000, pas à root, ignoré")});
}

}  // namespace
