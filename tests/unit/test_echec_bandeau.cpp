#include <gtest/gtest.h>

#include <string>

#include "common/bandeau.h"
#include "common/domaine.h"
#include "common/echec.h"

namespace {

using namespace std::chrono_literals;
const std::string D(ixo::domaineService);

TEST(Reprise, AttenteDoubleJusquAuPlafond) {
  const std::chrono::seconds attendu[] = {2s, 4s, 8s, 16s, 32s, 60s, 60s, 60s};
  for (unsigned essai = 0; essai < std::size(attendu); ++essai) EXPECT_EQ(ixo::delaiReprise(essai), attendu[essai]) << essai;
  EXPECT_EQ(ixo::delaiReprise(4'000'000'000u), 60s);  // jamais de décalage hors de l'entier
}

TEST(Reprise, SuitLaPageEtSArreteQuandOnLaQuitte) {
  ixo::Reprise r;
  EXPECT_FALSE(r.active());
  r.echec("https://acme." + D + "/page2");
  EXPECT_TRUE(r.active());
  EXPECT_EQ(r.delai(), 2s);
  EXPECT_TRUE(r.documentValide());  // notre page d'erreur
  r.echec("https://acme." + D + "/page2");  // le nouvel essai échoue encore
  EXPECT_EQ(r.delai(), 4s);
  EXPECT_TRUE(r.documentValide());
  EXPECT_EQ(r.adresse(), "https://acme." + D + "/page2");
  r.echec("https://autre.example/");  // une autre adresse repart du début
  EXPECT_EQ(r.delai(), 2s);
  EXPECT_TRUE(r.documentValide());
  // Un autre document : la page revenue, ou l'utilisateur ailleurs.
  EXPECT_FALSE(r.documentValide());
  EXPECT_FALSE(r.active());
  EXPECT_FALSE(r.documentValide());
}

TEST(PageErreur, NommeLHoteEtLaRaisonSansLesInterpreter) {
  const std::string page = ixo::pageErreur("https://user:pw@acme." + D + ":8443/p?q=1#f",
                                           "Could not connect: <b>refused</b> & \"co\"", "0123abcd", true);
  EXPECT_NE(page.find("<span class=\"hote\">acme." + D + ":8443</span>"), std::string::npos);
  EXPECT_NE(page.find("Could not connect: &lt;b&gt;refused&lt;/b&gt; &amp; &quot;co&quot;"), std::string::npos);
  EXPECT_EQ(page.find("<b>refused"), std::string::npos);
  EXPECT_NE(page.find("var jeton = '0123abcd'"), std::string::npos);
  EXPECT_NE(page.find("principale = true"), std::string::npos);
  EXPECT_NE(page.find("Réessayer"), std::string::npos);
  EXPECT_NE(page.find("Changer d’instance"), std::string::npos);
  EXPECT_EQ(page.find("{{"), std::string::npos) << "un emplacement n'a pas été rempli";
}

TEST(PageErreur, AdresseHostileResteUneChaine) {
  // L'adresse finit dans le script : elle ne peut ni le fermer ni sortir de sa chaîne.
  const std::string adresse = "https://evil.example/</script><script>alert(1)</script>\"';x";
  const std::string page = ixo::pageErreur(adresse, "r", "pas-hexa'; alert(2); '", false);
  EXPECT_EQ(page.find("</script><script>alert(1)"), std::string::npos);
  EXPECT_NE(page.find("\\u003c/script\\u003e"), std::string::npos);
  EXPECT_EQ(page.find("alert(2)"), std::string::npos) << "un jeton qui n'est pas hexadécimal n'entre pas";
  EXPECT_NE(page.find("principale = false"), std::string::npos);
}

TEST(Bandeau, QuellesPagesLeMontrent) {
  struct Cas {
    std::string adresse;
    bool montre;
    std::string hote, domaine;
    bool chiffre;
  };
  const Cas cas[] = {
      {"https://acme." + D + "/page", false, "", "", false},
      {"https://login." + D + "/", false, "", "", false},
      {"https://" + D + "/", false, "", "", false},
      {"https://ACME." + D + "/", false, "", "", false},
      {"about:blank", false, "", "", false},
      {"data:text/html,x", false, "", "", false},
      {"file:///etc/passwd", false, "", "", false},
      {"pas une adresse", false, "", "", false},
      {"https://login.partenaire.example/oauth?x=1", true, "login.partenaire.example", "partenaire.example", true},
      {"http://Intranet.Example.COM:8080/", true, "intranet.example.com", "example.com", false},
      {"https://" + D + ".evil.example/", true, D + ".evil.example", "evil.example", true},
      {"https://acme." + D + "@evil.example/", true, "evil.example", "evil.example", true},
      {"https://a.b.example.co.uk/", true, "a.b.example.co.uk", "example.co.uk", true},
      {"https://impots.gouv.fr/", true, "impots.gouv.fr", "impots.gouv.fr", true},
      {"https://localhost/", true, "localhost", "localhost", true},
      {"https://192.168.1.20/x", true, "192.168.1.20", "192.168.1.20", true},
      {"https://[::1]:8443/", true, "::1", "::1", true},
  };
  for (const auto& c : cas) {
    const auto b = ixo::bandeauPour(c.adresse);
    ASSERT_EQ(b.has_value(), c.montre) << c.adresse;
    if (!b) continue;
    EXPECT_EQ(b->hote, c.hote) << c.adresse;
    EXPECT_EQ(b->domaine(), c.domaine) << c.adresse;
    EXPECT_EQ(std::string(b->avant()) + std::string(b->domaine()), b->hote) << c.adresse;
    EXPECT_EQ(b->chiffre, c.chiffre) << c.adresse;
  }
}

// La partie enregistrable d’un hôte, d’après la liste des suffixes publics : le libellé
// en gras, signal contre l’hameçonnage, n’est jamais un suffixe partagé par d’autres.
struct CasDomaine {
  const char* nom;
  const char* hote;
  const char* enGras;
};
class DomaineEnregistrable : public ::testing::TestWithParam<CasDomaine> {};

TEST_P(DomaineEnregistrable, PartieEnGras) {
  const auto& c = GetParam();
  const std::string hote = c.hote;
  EXPECT_EQ(hote.substr(ixo::debutDomaineEnregistrable(hote)), c.enGras);
}

INSTANTIATE_TEST_SUITE_P(
    Suffixes, DomaineEnregistrable,
    ::testing::Values(CasDomaine{"sous_domaine_prive_github", "evil.github.io", "evil.github.io"},
                      CasDomaine{"suffixe_prive_lui_meme", "github.io", "github.io"},
                      CasDomaine{"deux_niveaux_sous_s3", "bucket.s3.amazonaws.com", "bucket.s3.amazonaws.com"},
                      CasDomaine{"blogspot", "a.b.blogspot.com", "b.blogspot.com"},
                      CasDomaine{"co_uk", "a.b.co.uk", "b.co.uk"},
                      CasDomaine{"co_uk_profond", "a.b.example.co.uk", "example.co.uk"},
                      CasDomaine{"gouv_fr", "impots.gouv.fr", "impots.gouv.fr"},
                      CasDomaine{"com_ordinaire", "login.partenaire.example.com", "example.com"},
                      CasDomaine{"nom_absolu", "www.example.fr.", "example.fr."},
                      CasDomaine{"un_seul_libelle", "localhost", "localhost"},
                      CasDomaine{"tld_seul", "uk", "uk"},
                      CasDomaine{"ipv4", "192.168.1.20", "192.168.1.20"},
                      CasDomaine{"ipv6", "::1", "::1"},
                      CasDomaine{"vide", "", ""}),
    [](const ::testing::TestParamInfo<CasDomaine>& i) { return std::string(i.param.nom); });

TEST(Bandeau, TitreDeLaFenetre) {
  EXPECT_EQ(ixo::titrePour("acme", "https://acme." + D + "/x"), "ixo \xE2\x80\x94 acme." + D);
  EXPECT_EQ(ixo::titrePour("acme", "https://sso." + D + "/x"), "ixo \xE2\x80\x94 acme." + D);
  EXPECT_EQ(ixo::titrePour("acme", "https://login.partenaire.example/"), "ixo \xE2\x80\x94 login.partenaire.example");
  EXPECT_EQ(ixo::titrePour("acme", "about:blank"), "ixo \xE2\x80\x94 acme." + D);
}

}  // namespace
