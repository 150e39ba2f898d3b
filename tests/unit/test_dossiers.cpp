/*
 * Checks how two path pieces are joined, then which application folder follows from the platform
 * convention and the environment. The second test sets the convention and all three variables
 * again for each case, since the functions read them as shared process state.
 */
#include "common/dossiers.h"

#include <gtest/gtest.h>

#include "test_config_outils.h"

namespace {

using ixo::Convention;

// Repeated slashes collapse and a trailing one goes, unless the result is the root itself; an
// empty first part leaves the path relative.
TEST(JoindreChemin, TableDesCas) {
  const std::tuple<std::string, std::string, std::string> cas[] = {
      {"/a", "b", "/a/b"},
      {"/a/", "/b/", "/a/b"},
      {"/a//b", "c//d", "/a/b/c/d"},
      {"/", "ixo", "/ixo"},
      {"/tmp/", "", "/tmp"},
      {"", "ixo", "ixo"},
      {"/", "", "/"},
      {"/Users/x", "Library/Application Support", "/Users/x/Library/Application Support"},
  };
  for (const auto& [a, b, attendu] : cas) EXPECT_EQ(ixo::joindreChemin(a, b), attendu) << a << " + " << b;
}

TEST(DossierAppli, SelonConventionEtEnvironnement) {
  struct Cas {
    Convention convention;
    const char* home;  // nullptr : absente
    const char* tmpdir;
    const char* xdg;
    std::string attendu;
  };
  // On Linux an absolute XDG_CONFIG_HOME wins; "relatif" is ignored, giving /home/u/.config/ixo.
  // Without a usable HOME, both conventions fall back to TMPDIR, then /tmp.
  const Cas cas[] = {
      {Convention::macos, "/Users/u", nullptr, "/x", "/Users/u/Library/Application Support/ixo"},
      {Convention::macos, "/Users/u/", "/t", nullptr, "/Users/u/Library/Application Support/ixo"},
      {Convention::macos, nullptr, "/var/t/", nullptr, "/var/t/ixo"},
      {Convention::macos, "", "/var/t", nullptr, "/var/t/ixo"},
      {Convention::macos, "", "", nullptr, "/tmp/ixo"},
      {Convention::macos, nullptr, nullptr, nullptr, "/tmp/ixo"},
      {Convention::linux, "/home/u", nullptr, "/home/u/conf/", "/home/u/conf/ixo"},
      {Convention::linux, "/home/u", nullptr, "relatif", "/home/u/.config/ixo"},
      {Convention::linux, "/home/u", "/t", "", "/home/u/.config/ixo"},
      {Convention::linux, nullptr, "/t", "/x", "/x/ixo"},
      {Convention::linux, nullptr, "/t", nullptr, "/t/ixo"},
      {Convention::linux, "", nullptr, nullptr, "/tmp/ixo"},
  };
  essai::Environnement env;
  // setenv cannot take a null value, and an absent variable must stay distinct from an empty one.
  const auto poser = [](const char* nom, const char* valeur) {
    if (valeur) ::setenv(nom, valeur, 1);
    else ::unsetenv(nom);
  };
  for (const auto& c : cas) {
    ixo::choisirConvention(c.convention);
    poser("HOME", c.home);
    poser("TMPDIR", c.tmpdir);
    poser("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(ixo::dossierAppli(), c.attendu) << (c.home ? c.home : "(sans HOME)");
    // HOME comes back untouched, so "/Users/u/" keeps its final slash.
    EXPECT_EQ(ixo::dossierPersonnel(), c.home ? c.home : "");
  }
}

}  // namespace
