#include "common/permission.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/domaine.h"
#include "common/dossiers.h"

namespace {

using ixo::SuiteCapture;
namespace fs = std::filesystem;

const std::string D(ixo::domaineService);

// La caméra : l'instance affichée sans question ; une autre instance du service par la
// question d'ixo (ou ce qu'elle a répondu) ; tout autre site par la question du moteur.
TEST(Permission, CaptureMedia) {
  struct Cas {
    std::string adresse;
    std::optional<bool> retenue;
    SuiteCapture attendu;
  };
  const Cas cas[] = {
      {"https://acme." + D + "/", std::nullopt, SuiteCapture::accorder},
      {"https://ACME." + D + "/appel", std::nullopt, SuiteCapture::accorder},
      {"blob:https://acme." + D + "/1", std::nullopt, SuiteCapture::accorder},
      // Une autre instance : jamais en silence, même une réponse retenue n'est que la sienne.
      {"https://evil." + D + "/", std::nullopt, SuiteCapture::questionIxo},
      {"https://evil." + D + "/", true, SuiteCapture::accorder},
      {"https://evil." + D + "/", false, SuiteCapture::refuser},
      {"https://" + D + "/", std::nullopt, SuiteCapture::questionIxo},
      // En clair, même l'hôte de l'instance : n'importe qui sur le chemin pourrait s'y glisser.
      {"http://acme." + D + "/", std::nullopt, SuiteCapture::questionMoteur},
      {"https://acme." + D + ":8443/", std::nullopt, SuiteCapture::questionMoteur},
      {"https://ailleurs.example/", std::nullopt, SuiteCapture::questionMoteur},
      {"https://acme." + D + ".evil.example/", std::nullopt, SuiteCapture::questionMoteur},
      {"data:text/html,x", std::nullopt, SuiteCapture::questionMoteur},
  };
  for (const auto& c : cas)
    EXPECT_EQ(ixo::deciderCapture(ixo::origineDe(c.adresse), "acme", c.retenue), c.attendu) << c.adresse;
}

TEST(Permission, QuestionNommeQuiDemande) {
  EXPECT_EQ(ixo::texteQuestionCapture(ixo::origineDe("https://evil." + D + "/"), "acme", true, true),
            "« evil." + D + " » souhaite utiliser votre caméra et votre micro. Ce n’est pas votre instance (acme." + D +
                ").");
  EXPECT_EQ(ixo::texteQuestionCapture(ixo::origineDe("https://visio.example/"), "acme", false, true),
            "« visio.example » souhaite utiliser votre micro.");
  EXPECT_EQ(ixo::texteQuestionCapture(ixo::origineDe("data:,"), "acme", true, false),
            "Une page sans adresse souhaite utiliser votre caméra.");
}

// Retenue par hôte d'une autre instance, dans un fichier à nous : config.json n'y est pour rien.
TEST(Permission, ReponseRetenueParHote) {
  const fs::path dossier = fs::temp_directory_path() / ("ixo-capture-" + std::to_string(::getpid()));
  fs::remove_all(dossier);
  ::setenv("XDG_CONFIG_HOME", dossier.c_str(), 1);
  ixo::choisirConvention(ixo::Convention::linux);
  EXPECT_EQ(ixo::captureRetenue("evil." + D), std::nullopt);
  EXPECT_TRUE(ixo::retenirCapture("EVIL." + D, false));
  EXPECT_TRUE(ixo::retenirCapture("autre." + D, true));
  EXPECT_FALSE(ixo::retenirCapture("ailleurs.example", true));  // un autre site n'est pas retenu
  EXPECT_EQ(ixo::captureRetenue("evil." + D), std::optional<bool>(false));
  EXPECT_EQ(ixo::captureRetenue("autre." + D), std::optional<bool>(true));
  std::ifstream f(dossier / "ixo" / "capture.json");
  const std::string texte((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(texte, "{\n  \"autre." + D + "\": \"autorisee\",\n  \"evil." + D + "\": \"refusee\"\n}\n");
  EXPECT_FALSE(fs::exists(dossier / "ixo" / "config.json"));
  fs::remove_all(dossier);
  ::unsetenv("XDG_CONFIG_HOME");
}

TEST(Permission, ValeursEtConfirmation) {
  EXPECT_EQ(static_cast<std::intptr_t>(ixo::DecisionPermission::demander), 0);
  EXPECT_EQ(static_cast<std::intptr_t>(ixo::DecisionPermission::accorder), 1);
  EXPECT_EQ(static_cast<std::intptr_t>(ixo::DecisionPermission::refuser), 2);
  EXPECT_TRUE(ixo::confirmationAcceptee(0));
  for (int bouton : {1, 2, -1, -1000}) EXPECT_FALSE(ixo::confirmationAcceptee(bouton)) << bouton;
}

}  // namespace
