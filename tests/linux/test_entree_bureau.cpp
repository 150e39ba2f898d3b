#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "main_linux/etat.h"
#include "main_linux/installation.h"
#include "ressources/ixo_ressources_linux.h"

namespace {

namespace fs = std::filesystem;

class EntreeBureau : public ::testing::Test {
 protected:
  void SetUp() override {
    dossier = fs::temp_directory_path() / ("ixo-entree-" + std::to_string(::getpid()));
    fs::remove_all(dossier);
    fs::create_directories(dossier);
  }
  void TearDown() override { fs::remove_all(dossier); }
  std::string executable(const std::string& nom) {
    const fs::path p = dossier / nom;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "#!/bin/sh\n";
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }
  fs::path dossier;
};

// Le bureau relit l'entrée comme le fait GIO : le programme lancé doit être exactement le nôtre,
// quels que soient les caractères de son chemin.
TEST_F(EntreeBureau, LeBureauRetrouveExactementLeProgramme) {
  const std::string noms[] = {
      "ixo",
      "mes programmes/ixo",
      "dossier \"cité\"/ixo",
      "a$HOME`id`/ixo",
      "ré\\seau/i;xo&",
      "fin d'espace /ixo ",
      "(x) <y> |z| *?#~/ixo",
  };
  for (const auto& nom : noms) {
    const std::string chemin = executable(nom);
    const auto texte = ixo::entreeBureau(chemin);
    ASSERT_TRUE(texte) << chemin;
    g_autoptr(GKeyFile) cle = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_data(cle, texte->c_str(), texte->size(), G_KEY_FILE_NONE, nullptr)) << *texte;
    g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_keyfile(cle);
    ASSERT_TRUE(info) << *texte;  // nul aussi quand TryExec ne mène pas au programme
    g_autofree char* exec = g_key_file_get_string(cle, "Desktop Entry", "Exec", nullptr);
    int argc = 0;
    g_auto(GStrv) argv = nullptr;
    ASSERT_TRUE(g_shell_parse_argv(exec, &argc, &argv, nullptr)) << exec;
    // Le programme, puis %u : l'adresse ixo:// que le bureau lui remet.
    ASSERT_EQ(argc, 2) << exec;
    EXPECT_EQ(std::string(argv[0]), chemin);
    EXPECT_STREQ(argv[1], "%u");
    // Un chemin sans caractère réservé reste nu : xdg-open, hors des grands bureaux, prend
    // le premier mot d'Exec tel quel pour le programme.
    if (nom == "ixo") {
      EXPECT_EQ(std::string(exec), chemin + " %u");
    }
    g_autofree char* types = g_key_file_get_string(cle, "Desktop Entry", "MimeType", nullptr);
    EXPECT_STREQ(types, "x-scheme-handler/ixo;");
    const char* const* pris = g_app_info_get_supported_types(G_APP_INFO(info));
    ASSERT_TRUE(pris && pris[0]);
    EXPECT_STREQ(pris[0], "x-scheme-handler/ixo");
    g_autofree char* icone = g_key_file_get_string(cle, "Desktop Entry", "Icon", nullptr);
    EXPECT_STREQ(icone, ixo::idApplication);
  }
}

// L'entrée du paquet et celle qu'ixo pose lui-même décrivent la même application : un lanceur
// épinglé par l'une doit reconnaître les fenêtres lancées par l'autre.
TEST_F(EntreeBureau, MemesClesQueLEntreeDuPaquet) {
  g_autoptr(GKeyFile) paquet = g_key_file_new();
  ASSERT_TRUE(g_key_file_load_from_file(paquet, IXO_ENTREE_PAQUET, G_KEY_FILE_NONE, nullptr)) << IXO_ENTREE_PAQUET;
  const auto texte = ixo::entreeBureau(executable("bin/ixo"));
  ASSERT_TRUE(texte);
  g_autoptr(GKeyFile) posee = g_key_file_new();
  ASSERT_TRUE(g_key_file_load_from_data(posee, texte->c_str(), texte->size(), G_KEY_FILE_NONE, nullptr));
  const char* cles[] = {"Type",       "Version",     "Name",         "Comment",        "Icon",
                        "Categories", "Terminal",    "StartupNotify", "StartupWMClass", "MimeType"};
  for (const char* cle : cles) {
    g_autofree char* attendu = g_key_file_get_string(paquet, "Desktop Entry", cle, nullptr);
    g_autofree char* vu = g_key_file_get_string(posee, "Desktop Entry", cle, nullptr);
    ASSERT_TRUE(attendu) << cle;
    EXPECT_STREQ(vu, attendu) << cle;
  }
}

// Le validateur de la distribution ne connaît pas toutes les versions de la spécification des
// entrées : celle qu'ixo pose doit passer sans erreur ni avertissement.
TEST_F(EntreeBureau, EntreePoseeValide) {
  g_autofree char* validateur = g_find_program_in_path("desktop-file-validate");
  if (!validateur) GTEST_SKIP() << "desktop-file-validate absent";
  const std::string donnees = (dossier / "donnees").string();
  ASSERT_EQ(ixo::installerEntree(donnees, executable("mes programmes/ixo")), "");
  const std::string entree = ixo::cheminEntreeBureau(donnees);
  const char* argv[] = {validateur, entree.c_str(), nullptr};
  g_autofree char* sortie = nullptr;
  g_autofree char* erreurs = nullptr;
  int statut = -1;
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &sortie,
                           &erreurs, &statut, nullptr));
  EXPECT_TRUE(g_spawn_check_wait_status(statut, nullptr)) << sortie << erreurs;
  EXPECT_STREQ(sortie, "");
  EXPECT_STREQ(erreurs, "");
}

TEST_F(EntreeBureau, CheminsImpossiblesAEcrireRefuses) {
  // « % » : GIO cherche le programme avant de défaire « %% » et cacherait l'entrée.
  const std::string chemins[] = {"",          "ixo",        "./ixo",           "/tmp/a\nb/ixo",
                                 "/tmp/a\tb", "/tmp/\x7f", "/tmp/\xff\xfe/ixo", "/tmp/100%/ixo"};
  for (const auto& c : chemins) EXPECT_FALSE(ixo::entreeBureau(c)) << c;
}

TEST_F(EntreeBureau, InstallerEcritEntreeEtIcone) {
  const std::string programme = executable("bin/ixo");
  const std::string donnees = (dossier / "donnees").string();
  EXPECT_EQ(ixo::installerEntree(donnees, programme), "");
  std::ifstream entree(ixo::cheminEntreeBureau(donnees), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(entree), {}), *ixo::entreeBureau(programme));
  std::ifstream icone(ixo::cheminIcone(donnees), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(icone), {}), ixo::ressources::icone);
  EXPECT_EQ(ixo::cheminEntreeBureau(donnees), donnees + "/applications/fr.ixo.Ixo.desktop");
  EXPECT_EQ(ixo::cheminIcone(donnees), donnees + "/icons/hicolor/scalable/apps/fr.ixo.Ixo.svg");
}

TEST_F(EntreeBureau, EchecsRapportes) {
  const std::string donnees = (dossier / "donnees").string();
  EXPECT_NE(ixo::installerEntree(donnees, "relatif/ixo"), "");
  EXPECT_FALSE(fs::exists(donnees));  // chemin refusé avant toute écriture
  // Un fichier là où le dossier des applications devrait être : l'écriture de l'entrée échoue.
  fs::create_directories(donnees);
  std::ofstream(dossier / "donnees" / "applications") << "pas un dossier";
  EXPECT_NE(ixo::installerEntree(donnees, executable("bin/ixo")), "");
  EXPECT_FALSE(fs::is_directory(dossier / "donnees" / "applications"));
}

// Le paquet pose PRÉFIXE/bin/ixo et son entrée sous PRÉFIXE/share/applications : seul ce
// couple-là dit que le programme lancé vient du paquet.
TEST_F(EntreeBureau, ProgrammeDuPaquetReconnu) {
  const std::string entree = "share/applications/fr.ixo.Ixo.desktop";
  const std::string installe = executable("usr/bin/ixo");
  EXPECT_FALSE(ixo::installeParPaquet(installe));  // pas encore d'entrée
  executable("usr/" + entree);
  EXPECT_TRUE(ixo::installeParPaquet(installe));
  // Ailleurs qu'en PRÉFIXE/bin, ou sans entrée à côté : un programme construit, à proposer.
  const std::string construit = executable("construction/main_linux/ixo");
  executable("construction/" + entree);
  EXPECT_FALSE(ixo::installeParPaquet(construit));
  EXPECT_FALSE(ixo::installeParPaquet(executable("opt/bin/ixo")));
  EXPECT_FALSE(ixo::installeParPaquet((dossier / "absent/bin/ixo").string()));
  // Un lien posé dans un bin vers un programme construit reste un programme construit.
  fs::create_directories(dossier / "lien/bin");
  fs::create_directories(dossier / "lien/share/applications");
  executable("lien/" + entree);
  fs::create_symlink(construit, dossier / "lien/bin/ixo");
  EXPECT_FALSE(ixo::installeParPaquet((dossier / "lien/bin/ixo").string()));
  // Et l'inverse : un lien vers le programme du paquet est le programme du paquet.
  fs::create_symlink(installe, dossier / "raccourci");
  EXPECT_TRUE(ixo::installeParPaquet((dossier / "raccourci").string()));
}

}  // namespace
