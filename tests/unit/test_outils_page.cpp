// Recherche dans la page et impression : textes de la barre, limite des boîtes d'impression.
#include <gtest/gtest.h>

#include <chrono>

#include "common/impression.h"
#include "common/recherche.h"

namespace {

TEST(Recherche, TexteDesResultats) {
  struct Cas {
    bool vide;
    unsigned nombre;
    const char* attendu;
  };
  const Cas cas[] = {
      {true, 0, ""},
      {true, 4, ""},
      {false, 0, "Aucun résultat"},
      {false, 1, "1 résultat"},
      {false, 2, "2 résultats"},
      {false, 1000, "1000 résultats"},
      {false, 1001, "Plus de 1000 résultats"},
      {false, 4294967295u, "Plus de 1000 résultats"},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::texteResultats(c.vide, c.nombre), c.attendu) << c.nombre;
}

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(Impression, UneBoiteALaFoisEtPasDeBoucleDepuisLaPage) {
  using H = ixo::LimiteImpression::Horloge;
  const H::time_point t0{};
  struct Etape {
    enum { demande, fin } quoi;
    milliseconds instant;
    bool parLaPage;
    bool attendu;  // pour une demande
  };
  const Etape etapes[] = {
      {Etape::demande, milliseconds(0), true, true},      // la première, même depuis la page
      {Etape::demande, milliseconds(10), false, false},   // déjà ouverte : ni le menu…
      {Etape::demande, milliseconds(20), true, false},    // …ni la page
      {Etape::fin, milliseconds(1000), false, false},
      {Etape::demande, milliseconds(1500), true, false},  // la page, trop tôt après la fermeture
      {Etape::demande, milliseconds(1600), false, true},  // le menu, toujours
      {Etape::fin, milliseconds(2000), false, false},
      {Etape::demande, milliseconds(4999), true, false},
      {Etape::demande, milliseconds(5000), true, true},   // trois secondes après la dernière fin
      {Etape::fin, milliseconds(6000), false, false},
      {Etape::fin, milliseconds(30000), false, false},    // une fin de trop ne repousse rien
      {Etape::demande, milliseconds(9000), true, true},
  };
  ixo::LimiteImpression l;
  int i = 0;
  for (const auto& e : etapes) {
    if (e.quoi == Etape::demande) {
      EXPECT_EQ(l.autoriser(t0 + e.instant, e.parLaPage), e.attendu) << "étape " << i;
    } else {
      l.finie(t0 + e.instant);
      EXPECT_FALSE(l.ouverte());
    }
    ++i;
  }
  EXPECT_TRUE(l.ouverte());
}

}  // namespace
