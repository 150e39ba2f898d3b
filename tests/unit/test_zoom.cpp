#include "common/zoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Les valeurs attendues sont calculées à part, pas par les fonctions testées.
TEST(Zoom, DepuisUnLesValeursExactes) {
  double z = 1.0;
  z = ixo::pasZoomAvant(z);
  EXPECT_EQ(z, 1.1);
  z = ixo::pasZoomAvant(z);
  EXPECT_EQ(z, 1.1 + 0.1);
  EXPECT_GT(z, 1.2);  // un cheveu au-dessus : pas de grille

  z = 1.0;
  for (int i = 0; i < 4; ++i) z = ixo::pasZoomArriere(z);
  EXPECT_EQ(z, 1.0 - 0.1 - 0.1 - 0.1 - 0.1);
  z = ixo::pasZoomArriere(z);
  EXPECT_GT(z, 0.5);  // la cinquième s'arrête juste au-dessus du plancher
  EXPECT_LT(z, 0.5 + 1e-9);
  z = ixo::pasZoomArriere(z);
  EXPECT_EQ(z, 0.5);  // la sixième l'atteint par le plancher
}

TEST(Zoom, VingtPasAtteignentLePlafond) {
  double z = 1.0;
  double libre = 1.0;  // la même suite sans plafond
  for (int i = 0; i < 20; ++i) {
    z = ixo::pasZoomAvant(z);
    libre += 0.1;
    if (i < 19) {
      EXPECT_EQ(z, libre) << i;
    }
  }
  EXPECT_NE(libre, 3.0);
  EXPECT_EQ(z, 3.0);
  EXPECT_EQ(ixo::pasZoomAvant(z), 3.0);
}

TEST(Zoom, PasIsoles) {
  struct Cas {
    double z, avant, arriere;
  };
  const Cas cas[] = {
      {3.0, 3.0, 3.0 - 0.1},
      {0.5, 0.5 + 0.1, 0.5},
      {0.2, 0.2 + 0.1, 0.5},   // sous le plancher : grandit, ou saute au plancher
      {5.0, 3.0, 5.0 - 0.1},   // au-dessus du plafond : y tombe, ou descend d'un pas
      {2.95, 3.0, 2.95 - 0.1},
      {0.55, 0.55 + 0.1, 0.5},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(ixo::pasZoomAvant(c.z), c.avant) << c.z;
    EXPECT_EQ(ixo::pasZoomArriere(c.z), c.arriere) << c.z;
    EXPECT_EQ(ixo::pasZoomReel(c.z), 1.0) << c.z;
  }
}

TEST(Zoom, MoletteParCransEntiers) {
  struct Cas {
    std::vector<double> deplacements;
    std::vector<int> pas;
  };
  const Cas cas[] = {
      {{-1.0, -1.0, 1.0}, {1, 1, -1}},              // une souris : un pas par cran
      {{-0.4, -0.4, -0.4, -0.4}, {0, 0, 1, 0}},     // un pavé tactile : un pas pour un cran cumulé
      {{-0.6, 0.3, 0.6, 0.2}, {0, 0, 0, -1}},       // changement de sens : le cumul repart de zéro
      {{-3.0}, {1}},                                // un grand cran n'en fait pas trois d'un coup
      {{0.0, 0.0}, {0, 0}},
      {{-0.5, std::nan(""), -0.5}, {0, 0, 1}},      // une valeur absurde ne défait rien
      {{-0.5, INFINITY, -0.5}, {0, 0, 1}},
  };
  for (const auto& c : cas) {
    double cumul = 0;
    std::vector<int> obtenus;
    for (double d : c.deplacements) obtenus.push_back(ixo::pasMolette(cumul, d));
    EXPECT_EQ(obtenus, c.pas) << c.deplacements.size() << " " << c.deplacements[0];
  }
}

TEST(Zoom, PincementDansLesBornes) {
  struct Cas {
    double z, grossissement, attendu;
  };
  const Cas cas[] = {
      {1.0, 0.1, 1.1},
      {1.0, -0.1, 0.9},
      {2.9, 0.5, 3.0},             // plafond
      {0.6, -0.5, 0.5},            // plancher
      {1.0, -1.5, 0.5},            // un geste au-delà de -1 ne rend ni zéro ni négatif
      {1.0, std::nan(""), 1.0},
      {1.0, INFINITY, 1.0},
      {1.5, 0.0, 1.5},
  };
  for (const auto& c : cas) EXPECT_DOUBLE_EQ(ixo::zoomPince(c.z, c.grossissement), c.attendu) << c.z << " " << c.grossissement;
}

}  // namespace
