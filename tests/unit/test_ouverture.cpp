#include "common/ouverture.h"

#include <gtest/gtest.h>

namespace {

TEST(Ouverture, SeulesLesAdressesWebVontAuNavigateur) {
  struct Cas {
    const char* adresse;
    bool web;
  };
  const Cas cas[] = {
      {"https://autre.example/page", true},
      {"HTTP://autre.example/", true},
      {"HtTpS://x", true},
      {"file:///home/moi/Téléchargements/script.sh", false},
      {"smb://serveur/partage", false},
      {"javascript:alert(1)", false},
      {"httpx://x", false},
      {"http", false},
      {"", false},
      {"about:blank", false},
      {"//autre.example/", false},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::estAdresseWeb(c.adresse), c.web) << c.adresse;
}

}  // namespace
