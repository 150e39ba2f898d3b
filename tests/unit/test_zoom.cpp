#include "common/zoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Les valeurs attendues sont écrites à part, en décimal : le double que le compilateur tire
// de « 1.2 » est celui que le fichier des zooms doit relire.
TEST(Zoom, DepuisUnLesValeursExactesDeLaGrille) {
  double z = 1.0;
  z = ixo::pasZoomAvant(z);
  EXPECT_EQ(z, 1.1);
  z = ixo::pasZoomAvant(z);
  EXPECT_EQ(z, 1.2);  // et non 1.2000000000000002, la somme de 1.1 et 0.1
  EXPECT_NE(1.1 + 0.1, 1.2);
  z = ixo::pasZoomAvant(z);
  EXPECT_EQ(z, 1.3);

  const double enArriere[] = {0.9, 0.8, 0.7, 0.6, 0.5, 0.5};
  z = 1.0;
  for (double attendu : enArriere) {
    z = ixo::pasZoomArriere(z);
    EXPECT_EQ(z, attendu);
  }
}

TEST(Zoom, VingtPasAtteignentLePlafond) {
  const double grille[] = {1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0,
                           2.1, 2.2, 2.3, 2.4, 2.5, 2.6, 2.7, 2.8, 2.9, 3.0};
  double z = 1.0;
  for (double attendu : grille) {
    z = ixo::pasZoomAvant(z);
    EXPECT_EQ(z, attendu);
  }
  EXPECT_EQ(ixo::pasZoomAvant(z), 3.0);
  // Et retour : chaque pas en arrière retombe sur la grille.
  for (int i = 18; i >= 0; --i) {
    z = ixo::pasZoomArriere(z);
    EXPECT_EQ(z, grille[i]) << i;
  }
  EXPECT_EQ(ixo::pasZoomArriere(z), 1.0);
}

TEST(Zoom, PasIsoles) {
  struct Cas {
    const char* quoi;
    double z, avant, arriere;
  };
  const Cas cas[] = {
      {"plafond", 3.0, 3.0, 2.9},
      {"plancher", 0.5, 0.6, 0.5},
      {"sous le plancher : grandit d'un dixième, ou saute au plancher", 0.2, 0.3, 0.5},
      {"au-dessus du plafond : y tombe, ou descend d'un dixième", 5.0, 3.0, 4.9},
      {"entre deux dixièmes : le suivant ou le précédent", 2.95, 3.0, 2.9},
      {"entre deux dixièmes, près du plancher", 0.55, 0.6, 0.5},
      {"un pincement à 1,157", 1.157, 1.2, 1.1},
      {"une somme qui a dérivé au-dessus", 1.2000000000000002, 1.3, 1.1},
      {"une somme qui a dérivé au-dessous", 1.1999999999999997, 1.3, 1.1},
      {"un nombre absurde", 1e300, 3.0, 3.0},
      {"pas un nombre", std::nan(""), 1.0, 1.0},
      {"l'infini", INFINITY, 1.0, 1.0},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(ixo::pasZoomAvant(c.z), c.avant) << c.quoi;
    EXPECT_EQ(ixo::pasZoomArriere(c.z), c.arriere) << c.quoi;
    EXPECT_EQ(ixo::pasZoomReel(c.z), 1.0) << c.quoi;
  }
}

TEST(Zoom, ArrondiAuCentieme) {
  struct Cas {
    double z, attendu;
  };
  const Cas cas[] = {
      {1.2000000000000002, 1.2}, {1.157625, 1.16}, {0.994, 0.99}, {1.004, 1.0}, {2.999, 3.0}, {0.5, 0.5},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::arrondiZoom(c.z), c.attendu) << c.z;
  EXPECT_TRUE(std::isnan(ixo::arrondiZoom(std::nan(""))));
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
