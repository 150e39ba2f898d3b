/*
 * Runs a table of popup requests through deciderFenetre and compares each decision whole. The
 * address comes back only when it is present, no size was given and the host is outside the
 * service domain; the other rows expect a window size, with 560 by 720 filling in what is missing.
 */
#include "common/popup.h"

#include <gtest/gtest.h>

#include <cctype>

#include "common/domaine.h"

namespace {

using ixo::DecisionFenetre;
using ixo::DemandeFenetre;

TEST(Popup, DecisionDeFenetre) {
  const std::string d(ixo::domaineService);
  const std::string ailleurs = "https://ailleurs.example/page";
  const std::string service = "https://acme." + d + "/x";
  std::string capitales = "ACME." + d;
  // toupper is undefined for negative char values, hence the unsigned char.
  for (char& c : capitales) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Cas {
    const char* quoi;
    DemandeFenetre demande;
    DecisionFenetre attendu;
  };
  // A width of 0.0 counts as given and yields 0 by 720, whereas an absent one yields 560. The
  // domain glued to "acme" without a dot is another site.
  const Cas cas[] = {
      {"autre site sans taille", {{}, {}, true, "ailleurs.example", ailleurs}, {true, ailleurs, 0, 0}},
      {"service sans taille", {{}, {}, true, "acme." + d, service}, {false, "", 560, 720}},
      {"domaine lui-même", {{}, {}, true, d, "https://" + d + "/"}, {false, "", 560, 720}},
      {"service en capitales", {{}, {}, true, capitales, service}, {false, "", 560, 720}},
      {"autre site dimensionné", {400.0, 300.0, true, "ailleurs.example", ailleurs}, {false, "", 400, 300}},
      {"hauteur seule", {{}, 500.0, true, "ailleurs.example", ailleurs}, {false, "", 560, 500}},
      {"largeur seule", {400.0, {}, true, "ailleurs.example", ailleurs}, {false, "", 400, 720}},
      {"largeur nulle donnée", {0.0, {}, true, "ailleurs.example", ailleurs}, {false, "", 0, 720}},
      {"sans URL", {{}, {}, false, "", ""}, {false, "", 560, 720}},
      {"adresse vide", {{}, {}, true, "ailleurs.example", ""}, {false, "", 560, 720}},
      {"sans hôte", {{}, {}, true, "", "about:blank"}, {true, "about:blank", 0, 0}},
      {"suffixe sans point", {{}, {}, true, "acme" + d, ailleurs}, {true, ailleurs, 0, 0}},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::deciderFenetre(c.demande), c.attendu) << c.quoi;
}

}  // namespace
