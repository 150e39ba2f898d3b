#include "common/zoom_memoire.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "common/config.h"
#include "common/zoom.h"
#include "tests/unit/en_francais.h"
#include "tests/unit/test_config_outils.h"

namespace {

using ixo::Zooms;

TEST(ZoomMemoire, Decodage) {
  struct Cas {
    const char* texte;
    Zooms attendu;
  };
  const Cas cas[] = {
      {R"({"acme": 1.2, "globex": 0.8})", {{"acme", 1.2}, {"globex", 0.8}}},
      {R"({"acme": 1})", {}},                               // taille réelle : rien à garder
      {R"({"acme": 9, "b": 0.1, "c": -2})", {}},            // hors bornes : un fichier retouché, laissé de côté
      {R"({"acme": "1.5", "b": null, "c": [1.5], "d": true})", {}},
      {R"({"": 1.5})", {}},
      {R"({"acme": 1e400})", {}},                           // hors de portée d'un double
      {R"({"acme": 1.5, "acme": 2.5})", {{"acme", 2.5}}},   // clé répétée : la dernière
      {R"([1.5])", {}},
      {R"("acme")", {}},
      {R"({"acme": 1.5)", {}},                              // tronqué
      {"", {}},
      {"\xff\xfe", {}},
      {R"({"a": {"b": 1.5}})", {}},
      {R"({"acme": 3, "b": 0.5})", {{"acme", 3.0}, {"b", 0.5}}},  // les bornes elles-mêmes
      // Un fichier d'avant l'arrondi, ou retouché : au centième.
      {R"({"acme": 1.2000000000000002, "b": 1.157625})", {{"acme", 1.2}, {"b", 1.16}}},
      {R"({"acme": 1.004})", {}},  // soit 1 : rien à garder
      {R"({"acme": 1,2})", {}},    // ce qu'écrivait la virgule française : invalide
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::decoderZooms(c.texte), c.attendu) << c.texte;
}

TEST(ZoomMemoire, TexteExactEtRelecture) {
  EXPECT_EQ(ixo::encoderZooms({}), "{}");
  const Zooms z{{"acme", 1.2}, {"globex", 0.9}, {"a\"<b", 1.16}, {"max", 3.0}};
  const std::string texte = ixo::encoderZooms(z);
  EXPECT_EQ(texte, "{\n  \"acme\": 1.2,\n  \"globex\": 0.9,\n  \"a\\\"\\u003cb\": 1.16,\n  \"max\": 3\n}");
  EXPECT_EQ(ixo::decoderZooms(texte), z);
}

TEST(ZoomMemoire, ChoixSuccessifs) {
  Zooms z;
  z = ixo::avecZoom(z, "acme", 1.1);
  z = ixo::avecZoom(z, "globex", 0.7);
  EXPECT_EQ(z, (Zooms{{"acme", 1.1}, {"globex", 0.7}}));
  z = ixo::avecZoom(z, "acme", 1.3);  // devient le plus récent
  EXPECT_EQ(z, (Zooms{{"globex", 0.7}, {"acme", 1.3}}));
  z = ixo::avecZoom(z, "globex", 1.0);  // taille réelle : oublié
  EXPECT_EQ(z, (Zooms{{"acme", 1.3}}));
  z = ixo::avecZoom(z, "acme", 7.0);  // borné
  EXPECT_EQ(z, (Zooms{{"acme", 3.0}}));
  z = ixo::avecZoom(z, "acme", 1.3000000000000003);  // une somme qui a dérivé : au centième
  EXPECT_EQ(z, (Zooms{{"acme", 1.3}}));
  z = ixo::avecZoom(z, "acme", NAN);
  EXPECT_TRUE(z.empty());
  EXPECT_EQ(ixo::zoomDe(z, "acme"), 1.0);
  EXPECT_EQ(ixo::zoomDe({{"acme", 1.3}}, "acme"), 1.3);
  EXPECT_EQ(ixo::zoomDe({{"acme", 1.3}}, "acm"), 1.0);
}

TEST(ZoomMemoire, LesPlusAnciensPartentAuDela) {
  Zooms z;
  // The bound is inclusive, so one name too many is added and i0, the oldest, has to go.
  for (size_t i = 0; i <= ixo::instancesZoomMax; ++i) z = ixo::avecZoom(z, "i" + std::to_string(i), 1.5);
  ASSERT_EQ(z.size(), ixo::instancesZoomMax);
  EXPECT_EQ(z.front().first, "i1");
  EXPECT_EQ(ixo::zoomDe(z, "i0"), 1.0);
  EXPECT_EQ(z.back().first, "i" + std::to_string(ixo::instancesZoomMax));
}

TEST(ZoomMemoire, FichierACoteDeConfigSansLeToucher) {
  essai::Environnement env;
  const std::string config = "{\n  \"last\": \"acme\",\n  \"recents\": null\n}";
  essai::ecrire(env.fichierConfig(), config);
  const std::string fichier = ixo::dossierAppli() + "/zoom.json";
  EXPECT_EQ(ixo::zoomMemorise("acme"), 1.0);
  ixo::memoriserZoom("acme", 1.0);  // rien à dire : pas de fichier
  EXPECT_FALSE(std::filesystem::exists(fichier));
  ixo::memoriserZoom("acme", 1.2000000000000002);
  ixo::memoriserZoom("globex", 0.8);
  EXPECT_EQ(essai::lire(fichier), "{\n  \"acme\": 1.2,\n  \"globex\": 0.8\n}");
  EXPECT_EQ(ixo::zoomMemorise("acme"), 1.2);
  EXPECT_EQ(ixo::zoomMemorise("globex"), 0.8);
  ixo::memoriserZoom("acme", 1.0);
  EXPECT_EQ(ixo::zoomMemorise("acme"), 1.0);
  EXPECT_EQ(essai::lire(fichier), "{\n  \"globex\": 0.8\n}");
  EXPECT_EQ(essai::lire(env.fichierConfig()), config);
  // Aucun temporaire laissé dans le dossier.
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(ixo::dossierAppli())) {
    (void)e;
    ++n;
  }
  EXPECT_EQ(n, 2u);
}

TEST(ZoomMemoire, FichierAbimeIgnoreEtRemplace) {
  essai::Environnement env;
  const std::string fichier = ixo::dossierAppli() + "/zoom.json";
  const std::string cas[] = {
      "{\"acme\": 1.5",                                         // tronqué
      std::string(ixo::tailleZoomMax + 1, ' ') + "{\"acme\": 1.5}",  // trop grand, même valide
      std::string(1000, '[') ,
      "\0\0\0",
  };
  // Each damaged content reads as actual size, and the next save replaces it entirely: only globex
  // remains.
  for (const auto& texte : cas) {
    essai::ecrire(fichier, texte);
    EXPECT_EQ(ixo::zoomMemorise("acme"), 1.0) << texte.substr(0, 20);
    ixo::memoriserZoom("globex", 1.5);
    EXPECT_EQ(essai::lire(fichier), "{\n  \"globex\": 1.5\n}");
  }
  // Un dossier ou un tube à sa place : rien de lu, rien de bloqué.
  std::filesystem::remove(fichier);
  // Opening a pipe for reading normally waits for a writer, so a plain open would hang the test
  // here.
  ASSERT_EQ(::mkfifo(fichier.c_str(), 0600), 0);
  EXPECT_EQ(ixo::zoomMemorise("globex"), 1.0);
  std::filesystem::remove(fichier);
  std::filesystem::create_directory(fichier);
  EXPECT_EQ(ixo::zoomMemorise("globex"), 1.0);
  ixo::memoriserZoom("globex", 1.5);  // l'écriture échoue sans suite
  EXPECT_TRUE(std::filesystem::is_directory(fichier));
}

// En français, deux pas depuis la taille réelle : le fichier dit 1.2, au point, et le
// lancement suivant le relit (la virgule de snprintf l'aurait rendu invalide).
class ZoomEnFrancais : public essai::EnFrancais {};

TEST_F(ZoomEnFrancais, OctetsDuFichierEtRelecture) {
  essai::Environnement env;
  const std::string fichier = ixo::dossierAppli() + "/zoom.json";
  double z = ixo::pasZoomAvant(ixo::pasZoomAvant(1.0));
  ixo::memoriserZoom("acme", z);
  ixo::memoriserZoom("globex", 0.75);
  EXPECT_EQ(essai::lire(fichier), "{\n  \"acme\": 1.2,\n  \"globex\": 0.75\n}");
  EXPECT_EQ(ixo::zoomMemorise("acme"), 1.2);
  EXPECT_EQ(ixo::zoomMemorise("globex"), 0.75);
  // Écrit à la main par un autre outil, en C : relu de même.
  essai::ecrire(fichier, R"({"acme": 2.5, "globex": 1e400})");
  EXPECT_EQ(ixo::zoomMemorise("acme"), 2.5);
  EXPECT_EQ(ixo::zoomMemorise("globex"), 1.0);
}

TEST(ZoomMemoire, LienSuiviVersUnFichierOrdinaire) {
  essai::Environnement env;
  const std::string dossier = ixo::dossierAppli();
  // create_symlink does not create missing parent folders.
  std::filesystem::create_directories(dossier);
  const std::string ailleurs = env.racine() + "/zooms-partages.json";
  // The target does not exist yet: the save has to create it through the link. Renaming a
  // temporary file over zoom.json would replace the link itself, which the is_symlink check would
  // catch.
  std::filesystem::create_symlink(ailleurs, dossier + "/zoom.json");
  ixo::memoriserZoom("acme", 1.5);
  EXPECT_TRUE(std::filesystem::is_symlink(dossier + "/zoom.json"));
  EXPECT_EQ(essai::lire(ailleurs), "{\n  \"acme\": 1.5\n}");
  EXPECT_EQ(ixo::zoomMemorise("acme"), 1.5);
}

}  // namespace
