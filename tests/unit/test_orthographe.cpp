// Les langues vérifiées pendant la frappe, des locales de la session.
#include "common/orthographe.h"

#include <gtest/gtest.h>

namespace {

struct Cas {
  const char* nom;
  std::vector<std::string> locales;
  std::vector<std::string> langues;
};

class Langues : public ::testing::TestWithParam<Cas> {};

TEST_P(Langues, DesLocales) { EXPECT_EQ(ixo::languesOrthographe(GetParam().locales), GetParam().langues); }

INSTANTIATE_TEST_SUITE_P(
    Sessions, Langues,
    ::testing::Values(
        // Ce que GLib donne pour LANG=fr_FR.UTF-8.
        Cas{"BureauFrancais", {"fr_FR.UTF-8", "fr_FR", "fr.UTF-8", "fr", "C"}, {"fr_FR", "en_US"}},
        Cas{"FrancaisDeBelgiqueEuro", {"fr_BE.UTF-8@euro", "fr_BE.UTF-8", "fr_BE@euro", "fr_BE", "fr@euro", "fr", "C"},
            {"fr_BE", "en_US"}},
        Cas{"DejaAnglais", {"en_GB.UTF-8", "en_GB", "en", "C"}, {"en_GB"}},
        Cas{"AnglaisNu", {"en", "C"}, {"en_US"}},
        // LANGUAGE=fr:de : chaque langue, puis l’anglais.
        Cas{"PlusieursLangues", {"fr", "de", "C"}, {"fr", "de", "en_US"}},
        Cas{"FormePreciseVenueApres", {"fr", "fr_CA"}, {"fr_CA", "en_US"}},
        Cas{"UnePaysParLangue", {"fr_FR", "fr_CA"}, {"fr_FR", "en_US"}},
        Cas{"SessionC", {"C"}, {"en_US"}},
        Cas{"Posix", {"POSIX"}, {"en_US"}},
        Cas{"Rien", {}, {"en_US"}},
        Cas{"NomsQuiNenSontPas", {"", ".UTF-8", "x", "FR_fr", "fr-FR", "français"}, {"en_US"}}),
    [](const auto& i) { return std::string(i.param.nom); });

}  // namespace
