/*
 * Checks how a capture request is decided from protocol and host, and how the button of a
 * confirmation is read. In these cases capture is granted over https on the service's domain and
 * its subdomains, and otherwise the user is asked; none is refused outright.
 */
#include "common/permission.h"

#include <gtest/gtest.h>

#include "common/domaine.h"

namespace {

using ixo::DecisionPermission;

TEST(Permission, CaptureMedia) {
  const std::string d(ixo::domaineService);
  struct Cas {
    std::string protocole, hote;
    DecisionPermission attendu;
  };
  // A host with a trailing dot is not recognised as the service, so it leads to a question.
  const Cas cas[] = {
      {"https", d, DecisionPermission::accorder},
      {"https", "acme." + d, DecisionPermission::accorder},
      {"https", "ACME." + d, DecisionPermission::accorder},
      {"HTTPS", "acme." + d, DecisionPermission::accorder},
      // En clair, même sur un hôte du service : la question est posée.
      {"http", "acme." + d, DecisionPermission::demander},
      {"", "acme." + d, DecisionPermission::demander},
      {"httpss", "acme." + d, DecisionPermission::demander},
      {"https", "ailleurs.example", DecisionPermission::demander},
      {"https", "acme" + d, DecisionPermission::demander},
      {"https", "acme." + d + ".", DecisionPermission::demander},
      {"https", "", DecisionPermission::demander},
  };
  for (const auto& c : cas)
    EXPECT_EQ(ixo::deciderCapture(c.protocole, c.hote), c.attendu) << c.protocole << "://" << c.hote;
}

TEST(Permission, ValeursEtConfirmation) {
  // Fixes the numeric values, so reordering the enumerators fails here.
  EXPECT_EQ(static_cast<std::intptr_t>(DecisionPermission::demander), 0);
  EXPECT_EQ(static_cast<std::intptr_t>(DecisionPermission::accorder), 1);
  EXPECT_TRUE(ixo::confirmationAcceptee(0));
  // Anything but button 0 is a no, negative values included.
  for (int bouton : {1, 2, -1, -1000}) EXPECT_FALSE(ixo::confirmationAcceptee(bouton)) << bouton;
}

}  // namespace
