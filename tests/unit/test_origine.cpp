#include "common/origine.h"

#include <gtest/gtest.h>

#include "common/domaine.h"

namespace {

const std::string D(ixo::domaineService);

// L'origine que le moteur donnerait au document, écrite comme location.origin.
TEST(Origine, DeLAdresse) {
  struct Cas {
    std::string adresse, origine;
  };
  const Cas cas[] = {
      {"https://acme." + D + "/page?x=1#f", "https://acme." + D},
      {"HTTPS://Acme." + D + "/", "https://acme." + D},
      {"https://acme." + D + ":443/", "https://acme." + D},
      {"https://acme." + D + ":8443/", "https://acme." + D + ":8443"},
      {"http://acme." + D + ":80/", "http://acme." + D},
      {"https://jean:secret@acme." + D + "/", "https://acme." + D},
      {"wss://acme." + D + "/flux", "wss://acme." + D},
      {"https://[::1]:8443/", "https://[::1]:8443"},
      // blob: appartient à qui l'a créé ; rien de plus profond.
      {"blob:https://autre.test/4f2a", "https://autre.test"},
      {"BLOB:https://acme." + D + "/4f2a", "https://acme." + D},
      {"blob:blob:https://autre.test/4f2a", "null"},
      {"blob:null/4f2a", "null"},
      // Opaques : à personne.
      {"data:text/html,<p>acme</p>", "null"},
      {"about:blank", "null"},
      {"about:srcdoc", "null"},
      {"javascript:alert(1)", "null"},
      {"file:///etc/passwd", "null"},
      {"ixo://acme/page", "null"},
      {"https://", "null"},
      {"https://acme." + D + ":99999/", "null"},
      {"", "null"},
      {"pas une adresse", "null"},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::texteOrigine(ixo::origineDe(c.adresse)), c.origine) << c.adresse;
}

// L'instance de l'utilisateur, et elle seule : pas le service, pas une autre instance, pas en
// clair, pas sur un autre port.
TEST(Origine, EstLInstance) {
  struct Cas {
    std::string adresse, instance;
    bool attendu;
  };
  const Cas cas[] = {
      {"https://acme." + D + "/", "acme", true},
      {"https://ACME." + D + "/x", "acme", true},
      {"blob:https://acme." + D + "/1", "acme", true},
      {"https://evil." + D + "/", "acme", false},
      {"https://" + D + "/", "acme", false},
      {"https://www.acme." + D + "/", "acme", false},
      {"http://acme." + D + "/", "acme", false},
      {"https://acme." + D + ":8443/", "acme", false},
      {"https://acme." + D + "./", "acme", false},
      {"https://acme." + D + ".evil.example/", "acme", false},
      {"data:text/html,x", "acme", false},
      {"https://acme." + D + "/", "", false},
  };
  for (const auto& c : cas)
    EXPECT_EQ(ixo::estOrigineInstance(ixo::origineDe(c.adresse), c.instance), c.attendu) << c.adresse;
}

}  // namespace
