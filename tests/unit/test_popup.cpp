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
  for (char& c : capitales) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Cas {
    const char* quoi;
    DemandeFenetre demande;
    DecisionFenetre attendu;
  };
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
      // Une adresse qu'aucune vue ne montre : pas de fenêtre, taille ou pas ; un schéma externe
      // part au système (selon la limite), tout autre rien.
      {"mailto dimensionné", {400.0, 300.0, true, "", "mailto:a@b.fr"}, {false, "mailto:a@b.fr", 0, 0, true}},
      {"tel sans taille", {{}, {}, true, "", "tel:+33100000000"}, {false, "tel:+33100000000", 0, 0, true}},
      {"réunion en capitales", {{}, 500.0, true, "", "MSTeams:/l/x"}, {false, "MSTeams:/l/x", 0, 0, true}},
      {"schéma d'une autre application", {400.0, 300.0, true, "", "sms:+33100000000"}, {false, "", 0, 0, true}},
      {"fichier local", {400.0, 300.0, true, "", "file:///etc/passwd"}, {false, "", 0, 0, true}},
      {"script", {400.0, 300.0, true, "", "javascript:alert(1)"}, {false, "", 0, 0, true}},
      {"blob de la page", {400.0, 300.0, true, "acme." + d, "blob:https://acme." + d + "/1-2"},
       {false, "", 400, 300}},
      {"data dimensionné", {400.0, 300.0, true, "", "data:text/html,x"}, {false, "", 400, 300}},
      {"about:blank dimensionné", {400.0, 300.0, true, "", "about:blank"}, {false, "", 400, 300}},
      {"https en capitales", {400.0, 300.0, true, "ailleurs.example", "HTTPS://ailleurs.example/"},
       {false, "", 400, 300}},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::deciderFenetre(c.demande), c.attendu) << c.quoi;
}

TEST(Popup, AdresseDeVue) {
  struct Cas {
    const char* adresse;
    bool attendu;
  };
  const Cas cas[] = {
      {"https://a/", true}, {"http://a/", true},     {"HTTP://a/", true},   {"about:blank", true},
      {"blob:https://a/1", true}, {"data:,x", true}, {"mailto:a@b", false}, {"tel:1", false},
      {"file:///x", false}, {"javascript:1", false}, {"ftp://a/", false},  {"httpx://a/", false},
      {"", false},          {"https", false},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::estAdresseDeVue(c.adresse), c.attendu) << c.adresse;
}

}  // namespace
