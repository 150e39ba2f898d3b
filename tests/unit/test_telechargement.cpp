#include "common/telechargement.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Un vrai dossier temporaire par test : le disque décide.
class Telechargement : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modele = (fs::temp_directory_path() / "ixo-dl-XXXXXX").string();
    ASSERT_NE(::mkdtemp(modele.data()), nullptr);
    racine = modele;
    dossier = (racine / "Téléchargements").string();
  }
  void TearDown() override { fs::remove_all(racine); }

  void poser(const std::string& nom) { std::ofstream(fs::path(dossier) / nom) << "x"; }

  std::string chemin(const std::string& nom) const { return dossier + "/" + nom; }

  fs::path racine;
  std::string dossier;
};

TEST_F(Telechargement, NomsUniques) {
  struct Cas {
    std::string suggestion;
    std::vector<std::string> presents;
    std::string attendu;
  };
  const Cas cas[] = {
      {"rapport.pdf", {}, "rapport.pdf"},
      {"rapport.pdf", {"rapport.pdf", "rapport (1).pdf"}, "rapport (2).pdf"},
      {"archive.tar.gz", {"archive.tar.gz"}, "archive.tar (1).gz"},
      {"LISEZMOI", {"LISEZMOI"}, "LISEZMOI (1)"},
      {".profile", {".profile"}, " (1).profile"},
      {"a/b.txt", {}, "a-b.txt"},
      {"/../x", {}, "-..-x"},
      {"", {}, "telechargement"},
      {".", {}, "telechargement"},
      {"", {"telechargement"}, "telechargement (1)"},
      {".", {"telechargement", "telechargement (1)"}, "telechargement (2)"},
      // « .. » est le parent : jamais rendu ; le radical est « . », l'extension « . ».
      {"..", {}, ". (1)."},
      {"...", {}, "..."},
      {"fin.", {"fin."}, "fin (1)."},
      {"trou (1).pdf", {"trou (1).pdf"}, "trou (1) (1).pdf"},
      {std::string("a\0b.txt", 7), {}, "a"},
  };
  for (const auto& c : cas) {
    fs::remove_all(dossier);
    fs::create_directories(dossier);
    for (const auto& p : c.presents) poser(p);
    EXPECT_EQ(ixo::cheminTelechargement(dossier, c.suggestion, {}, ixo::nomFichierMax), chemin(c.attendu)) << c.suggestion;
  }
}

TEST_F(Telechargement, CreeLeDossierEtSesParents) {
  const std::string profond = (racine / "a" / "b" / "Downloads").string();
  ::umask(022);
  EXPECT_EQ(ixo::cheminTelechargement(profond, "f.txt", {}, ixo::nomFichierMax), profond + "/f.txt");
  for (const auto& d : {racine / "a", racine / "a" / "b", fs::path(profond)}) {
    struct stat st;
    ASSERT_EQ(::stat(d.c_str(), &st), 0) << d;
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0755u) << d;
  }
  // Un dossier existant garde ses droits.
  fs::permissions(profond, fs::perms::owner_all);
  ixo::cheminTelechargement(profond, "f.txt", {}, ixo::nomFichierMax);
  EXPECT_EQ(fs::status(profond).permissions(), fs::perms::owner_all);
}

TEST_F(Telechargement, NomsDesTelechargementsEnCours) {
  fs::create_directories(dossier);
  // Deux téléchargements du même nom, décidés avant que l'un ou l'autre n'existe sur disque.
  std::vector<std::string> enCours;
  enCours.push_back(ixo::cheminTelechargement(dossier, "r.pdf", enCours, ixo::nomFichierMax));
  enCours.push_back(ixo::cheminTelechargement(dossier, "r.pdf", enCours, ixo::nomFichierMax));
  enCours.push_back(ixo::cheminTelechargement(dossier, "r.pdf", enCours, ixo::nomFichierMax));
  EXPECT_EQ(enCours, (std::vector<std::string>{chemin("r.pdf"), chemin("r (1).pdf"), chemin("r (2).pdf")}));
  // Un nom libéré (téléchargement fini et fichier effacé) se réutilise.
  EXPECT_EQ(ixo::cheminTelechargement(dossier, "r.pdf", std::vector<std::string>{enCours[1]}, ixo::nomFichierMax),
            chemin("r.pdf"));
}

TEST_F(Telechargement, LiensSymboliques) {
  fs::create_directories(dossier);
  // Lien mort : suivre le lien dirait « libre » et l'écriture irait hors du dossier.
  fs::create_symlink(racine / "cible-absente", fs::path(dossier) / "mort.txt");
  EXPECT_EQ(ixo::cheminTelechargement(dossier, "mort.txt", {}, ixo::nomFichierMax), chemin("mort (1).txt"));
  EXPECT_FALSE(fs::exists(racine / "cible-absente"));
  // Lien vers un dossier : pris aussi.
  fs::create_directory_symlink(racine, fs::path(dossier) / "boucle");
  EXPECT_EQ(ixo::cheminTelechargement(dossier, "boucle", {}, ixo::nomFichierMax), chemin("boucle (1)"));
}

// Au-delà de 255 octets, la destination ne pourrait pas exister : le radical est raccourci,
// numéro compris, sur une limite de caractère, et l'extension gardée. WKDownload écrit à la
// destination même : 255 octets.
TEST_F(Telechargement, NomsTropLongsRaccourcis) {
  const auto fois = [](const std::string& motif, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += motif;
    return s;
  };
  struct Cas {
    std::string suggestion;
    std::vector<std::string> presents;
    std::string attendu;
  };
  const std::string a251pdf = fois("a", 251) + ".pdf";
  const Cas cas[] = {
      {fois("a", 300) + ".pdf", {}, a251pdf},
      {fois("a", 300) + ".pdf", {a251pdf}, fois("a", 247) + " (1).pdf"},
      {a251pdf, {a251pdf}, fois("a", 247) + " (1).pdf"},  // 255 octets juste : seul le numéroté est coupé
      {fois("a", 300) + ".pdf", {a251pdf, fois("a", 247) + " (1).pdf"}, fois("a", 247) + " (2).pdf"},
      {fois("é", 200) + ".txt", {}, fois("é", 125) + ".txt"},  // 254 octets : « é » ne se coupe pas
      {fois("é", 200) + ".txt", {fois("é", 125) + ".txt"}, fois("é", 123) + " (1).txt"},
      {fois("😀", 100) + ".png", {}, fois("😀", 62) + ".png"},
      {fois("a", 300) + "." + fois("e", 31), {}, fois("a", 223) + "." + fois("e", 31)},
      // Plus de 32 octets après le point : une phrase, pas une extension ; coupée avec le reste.
      {fois("a", 300) + "." + fois("e", 32), {}, fois("a", 255)},
      {"x." + fois("e", 300), {}, "x." + fois("e", 253)},
      {"x." + fois("e", 300), {"x." + fois("e", 253)}, "x." + fois("e", 249) + " (1)"},
      {fois("a/", 200), {}, fois("a-", 127) + "a"},
  };
  for (const auto& c : cas) {
    fs::remove_all(dossier);
    fs::create_directories(dossier);
    for (const auto& p : c.presents) poser(p);
    const std::string rendu = ixo::cheminTelechargement(dossier, c.suggestion, {}, ixo::longueurNomPour(""));
    EXPECT_EQ(rendu, chemin(c.attendu)) << c.suggestion;
    EXPECT_TRUE(std::ofstream(rendu).is_open()) << rendu;
  }
}

// WebKitGTK écrit sous « <nom>.wkdownload » jusqu'à la fin : la destination et ce nom
// temporaire doivent tenir tous deux, soit 244 octets pour la destination.
TEST_F(Telechargement, NomsRaccourcisPourLeNomTemporaireDeWebKitGTK) {
  const auto fois = [](const std::string& motif, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += motif;
    return s;
  };
  ASSERT_EQ(ixo::longueurNomPour(ixo::suffixeTemporaireWebKitGTK), 244u);
  struct Cas {
    const char* quoi;
    std::string suggestion;
    std::vector<std::string> presents;
    std::string attendu;
  };
  const Cas cas[] = {
      {"244 octets : gardé tel quel", fois("a", 240) + ".pdf", {}, fois("a", 240) + ".pdf"},
      {"245 octets : un de trop", fois("a", 241) + ".pdf", {}, fois("a", 240) + ".pdf"},
      {"250 octets, qui tenaient en 255 mais pas avec le suffixe", fois("a", 246) + ".pdf", {},
       fois("a", 240) + ".pdf"},
      {"numéroté", fois("a", 246) + ".pdf", {fois("a", 240) + ".pdf"}, fois("a", 236) + " (1).pdf"},
      {"« é » ne se coupe pas", fois("é", 130) + ".txt", {}, fois("é", 120) + ".txt"},
      {"ni un émoji", fois("😀", 70) + ".png", {}, fois("😀", 60) + ".png"},
      {"trois octets d'un caractère coupés au milieu", "a" + fois("€", 90) + ".odt", {},
       "a" + fois("€", 79) + ".odt"},
      {"sans extension", fois("b", 300), {}, fois("b", 244)},
  };
  for (const auto& c : cas) {
    fs::remove_all(dossier);
    fs::create_directories(dossier);
    for (const auto& p : c.presents) poser(p);
    const std::string rendu =
        ixo::cheminTelechargement(dossier, c.suggestion, {}, ixo::longueurNomPour(ixo::suffixeTemporaireWebKitGTK));
    EXPECT_EQ(rendu, chemin(c.attendu)) << c.quoi;
    // Le nom temporaire du moteur doit pouvoir exister à côté.
    EXPECT_TRUE(std::ofstream(rendu + std::string(ixo::suffixeTemporaireWebKitGTK)).is_open()) << c.quoi;
  }
}

// Un dossier qu'on ne peut pas examiner : le premier candidat revient, sans boucler.
TEST_F(Telechargement, DossierInexaminableRenduSansBoucler) {
  fs::create_directories(racine);
  const std::string fichier = (racine / "pas-un-dossier").string();
  std::ofstream(fichier) << "x";
  EXPECT_EQ(ixo::cheminTelechargement(fichier, "f.txt", {}, ixo::nomFichierMax), fichier + "/f.txt");
}

TEST_F(Telechargement, RechercheBornee) {
  fs::create_directories(dossier);
  std::vector<std::string> pris{chemin("b.txt")};
  for (int n = 1; n < ixo::candidatsTelechargementMax; ++n)
    pris.push_back(chemin("b (" + std::to_string(n) + ").txt"));
  // Tous les candidats sont pris : le dernier examiné revient, sans fichier créé.
  const std::string dernier = chemin("b (" + std::to_string(ixo::candidatsTelechargementMax - 1) + ").txt");
  EXPECT_EQ(ixo::cheminTelechargement(dossier, "b.txt", pris, ixo::nomFichierMax), dernier);
  EXPECT_TRUE(fs::is_empty(dossier));
  // Un de moins, et le dernier libre est trouvé.
  pris.pop_back();
  EXPECT_EQ(ixo::cheminTelechargement(dossier, "b.txt", pris, ixo::nomFichierMax), dernier);
}

TEST(NomDeChemin, DernierElement) {
  EXPECT_EQ(ixo::nomDeChemin("/home/u/Downloads/r (1).pdf"), "r (1).pdf");
  EXPECT_EQ(ixo::nomDeChemin("r.pdf"), "r.pdf");
  EXPECT_EQ(ixo::nomDeChemin("/d/"), "");
}

}  // namespace
