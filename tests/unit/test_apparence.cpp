// L’apparence demandée par le bureau, de ses deux sources sous Linux.
#include "common/apparence.h"

#include <gtest/gtest.h>

namespace {

using ixo::Schema;

// Table-driven checks of how desktop appearance settings become choices for the application. Raw
// portal numbers and GNOME strings are each mapped to a Schema, which is then combined with the
// GTK setting to decide on dark mode. Reduced motion follows the same path, from a portal number
// to an optional bool, and from a bool plus the GTK setting to whether animations run.
struct CasPortail {
  const char* nom;
  std::uint32_t valeur;
  Schema schema;
  bool sombre;  // ce qui s'applique quand la boîte à outils est réglée claire
};

class Portail : public ::testing::TestWithParam<CasPortail> {};

TEST_P(Portail, ValeurDuPortail) {
  EXPECT_EQ(ixo::schemaPortail(GetParam().valeur), GetParam().schema);
  // With GTK set to light, clair and sansPreference both give false, so only the previous check
  // tells them apart.
  EXPECT_EQ(ixo::sombreVoulu(ixo::schemaPortail(GetParam().valeur), false), GetParam().sombre);
}

// Values above 2 must fall back to sansPreference. The lambda turns nom into the test name, so
// each nom must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Valeurs, Portail,
                         ::testing::Values(CasPortail{"SansPreference", 0, Schema::sansPreference, false},
                                           CasPortail{"Sombre", 1, Schema::sombre, true},
                                           CasPortail{"Clair", 2, Schema::clair, false},
                                           CasPortail{"Inconnue", 3, Schema::sansPreference, false},
                                           CasPortail{"Enorme", 0xffffffffu, Schema::sansPreference, false}),
                         [](const auto& i) { return std::string(i.param.nom); });

struct CasGnome {
  const char* nom;
  const char* valeur;
  Schema schema;
};

class Gnome : public ::testing::TestWithParam<CasGnome> {};

TEST_P(Gnome, ValeurDeGnome) { EXPECT_EQ(ixo::schemaGnome(GetParam().valeur), GetParam().schema); }

// Matching is exact and case-sensitive: "PREFER-DARK" counts as no preference, as does an empty
// string.
INSTANTIATE_TEST_SUITE_P(Valeurs, Gnome,
                         ::testing::Values(CasGnome{"Defaut", "default", Schema::sansPreference},
                                           CasGnome{"Sombre", "prefer-dark", Schema::sombre},
                                           CasGnome{"Clair", "prefer-light", Schema::clair},
                                           CasGnome{"Majuscules", "PREFER-DARK", Schema::sansPreference},
                                           CasGnome{"Vide", "", Schema::sansPreference}),
                         [](const auto& i) { return std::string(i.param.nom); });

// Le bureau l'emporte quand il a une préférence ; sans, le réglage de la personne dans GTK
// (settings.ini) reste ce qu'il était.
TEST(Apparence, CeQuiSApplique) {
  struct Cas {
    Schema bureau;
    bool gtk, attendu;
  };
  const Cas cas[] = {{Schema::sombre, false, true},         {Schema::sombre, true, true},
                     {Schema::clair, false, false},         {Schema::clair, true, false},
                     {Schema::sansPreference, false, false}, {Schema::sansPreference, true, true}};
  // The scoped enum has no implicit conversion to int, hence the cast to print it on failure.
  for (const auto& c : cas) EXPECT_EQ(ixo::sombreVoulu(c.bureau, c.gtk), c.attendu) << static_cast<int>(c.bureau) << c.gtk;
  struct CasMouvement {
    bool moins, gtk, attendu;
  };
  // A reduced-motion request overrides GTK; without one, GTK's own value passes through, so
  // {false, true} gives true.
  const CasMouvement mouvements[] = {{true, true, false}, {true, false, false}, {false, true, true}, {false, false, false}};
  for (const auto& c : mouvements) EXPECT_EQ(ixo::animationsVoulues(c.moins, c.gtk), c.attendu) << c.moins << c.gtk;
}

TEST(MoinsDeMouvement, ValeurDuPortail) {
  EXPECT_EQ(ixo::moinsDeMouvementPortail(0), std::optional<bool>(false));
  EXPECT_EQ(ixo::moinsDeMouvementPortail(1), std::optional<bool>(true));
  // An unknown value yields nullopt rather than false, keeping it distinct from an explicit 0.
  EXPECT_EQ(ixo::moinsDeMouvementPortail(2), std::nullopt);
}

}  // namespace
