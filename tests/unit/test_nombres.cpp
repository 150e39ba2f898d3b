#include "common/nombres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>

#include "tests/unit/en_francais.h"

namespace {

using essai::EnFrancais;

TEST_F(EnFrancais, TexteDecimalAuPoint) {
  struct Cas {
    double valeur;
    const char* texte;
  };
  const Cas cas[] = {
      {1.2, "1.2"},
      {1.2000000000000002, "1.2000000000000002"},  // le plus court qui se relit à l'identique
      {0.5, "0.5"},
      {3.0, "3"},
      {-0.25, "-0.25"},
      {1e21, "1e+21"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {0.0, "0"},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::texteDecimal(c.valeur), c.texte) << c.texte;
  EXPECT_EQ(ixo::texteDecimal(std::nan("")), "");
  EXPECT_EQ(ixo::texteDecimal(INFINITY), "");
}

TEST_F(EnFrancais, LireDecimalAuPoint) {
  struct Cas {
    const char* texte;
    std::optional<double> attendu;
  };
  const Cas cas[] = {
      {"1.2", 1.2},
      {"-0.25", -0.25},
      {"3", 3.0},
      {"1e3", 1000.0},
      {"2.5E-1", 0.25},
      {"1,2", std::nullopt},  // la virgule de la locale n'est pas la nôtre
      {"", std::nullopt},
      {" 1.2", std::nullopt},
      {"1.2 ", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {"1e", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::lireDecimal(c.texte), c.attendu) << '"' << c.texte << '"';
  EXPECT_EQ(ixo::lireDecimal("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ixo::lireDecimal("-1e400"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(ixo::lireDecimal("1" + std::string(2000, '0')), std::numeric_limits<double>::infinity());
}

// Chaque double relu tel qu'écrit, en français, sur toute l'étendue.
TEST_F(EnFrancais, AllerRetour) {
  double v = 1e-300;
  for (int i = 0; i < 2000; ++i, v *= 1.4142135623730951) {
    const auto relu = ixo::lireDecimal(ixo::texteDecimal(v));
    ASSERT_TRUE(relu.has_value()) << ixo::texteDecimal(v);
    EXPECT_EQ(*relu, v) << ixo::texteDecimal(v);
  }
}

// La locale C ne vaut que le temps du garde, et pour son fil seulement.
TEST_F(EnFrancais, LaLocaleRevientApresLeGarde) {
  char tampon[16];
  {
    ixo::NombresC c;
    std::snprintf(tampon, sizeof tampon, "%g", 0.5);
    EXPECT_EQ(std::string(tampon), "0.5");
    std::thread([] {
      char autre[16];
      std::snprintf(autre, sizeof autre, "%g", 0.5);
      EXPECT_EQ(std::string(autre), "0,5");
    }).join();
  }
  std::snprintf(tampon, sizeof tampon, "%g", 0.5);
  EXPECT_EQ(std::string(tampon), "0,5");
}

}  // namespace
