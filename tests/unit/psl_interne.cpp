// libpsl construite avec le projet (IXO_BIBLIOTHEQUES_INTERNES) : la liste des suffixes
// publics qu’elle porte est l’archive épinglée, et rien du disque ne la remplace.
#include <gtest/gtest.h>
#include <libpsl.h>

#include <string>

TEST(PslInterne, LaListeIntegreeEstCelleEpinglee) {
  // L’empreinte SHA-1 que libpsl garde de la liste lue à la construction.
  EXPECT_EQ(std::string(psl_builtin_sha1sum()), IXO_SHA1_LISTE_PSL);
  // La nôtre, sans bibliothèque IDNA ; celle de Debian dirait « (+libidn2/…) ».
  EXPECT_STREQ(PSL_VERSION, "0.21.2");
  EXPECT_EQ(std::string(psl_get_version()), "0.21.2 (no IDNA support)");
  // Ni fichier de distribution, ni chemin de construction que psl_latest irait relire.
  EXPECT_EQ(std::string(psl_dist_filename()), "");
  EXPECT_EQ(std::string(psl_builtin_filename()), "");
  EXPECT_EQ(psl_latest(nullptr), psl_builtin());
  EXPECT_GT(psl_suffix_count(psl_builtin()), 8000);
}

TEST(PslInterne, SuffixesPrivesEtWildcards) {
  const psl_ctx_t* liste = psl_builtin();
  ASSERT_NE(liste, nullptr);
  struct Cas {
    const char* hote;
    const char* domaine;  // nullptr : un suffixe public lui-même
  } cas[] = {
      {"evil.github.io", "evil.github.io"}, {"github.io", nullptr}, {"a.b.co.uk", "b.co.uk"},
      {"x.y.kawasaki.jp", "x.y.kawasaki.jp"},  // *.kawasaki.jp
      {"city.kawasaki.jp", "city.kawasaki.jp"},  // !city.kawasaki.jp
      {"impots.gouv.fr", "impots.gouv.fr"},
  };
  for (const auto& c : cas) {
    const char* d = psl_registrable_domain(liste, c.hote);
    if (!c.domaine)
      EXPECT_EQ(d, nullptr) << c.hote;
    else
      EXPECT_STREQ(d, c.domaine) << c.hote;
  }
}
