#include "common/zoom.h"

#include <gtest/gtest.h>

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

}  // namespace
