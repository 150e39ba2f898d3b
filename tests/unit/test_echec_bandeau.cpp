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

// Le bandeau se décide sur l'origine du document, l'instance affichée étant acme : une autre
// instance du service, un blob: d'ailleurs, une page sans origine le montrent.
TEST(Bandeau, QuellesPagesLeMontrent) {
  struct Cas {
    std::string adresse;
    bool montre;
    std::string hote, domaine;
    bool chiffre, sansAdresse;
  };
  const std::string evil = "evil." + D;
  const Cas cas[] = {
      {"https://acme." + D + "/page", false, "", "", false, false},
      {"https://ACME." + D + "/", false, "", "", false, false},
      {"https://acme." + D + ":443/", false, "", "", false, false},
      {"blob:https://acme." + D + "/0b1c", false, "", "", false, false},
      // Une autre instance du service, ou le service lui-même, ne sont pas l'instance.
      {"https://" + evil + "/connexion", true, evil, D, true, false},
      {"https://" + D + "/", true, D, D, true, false},
      {"http://acme." + D + "/", true, "acme." + D, D, false, false},
      {"https://acme." + D + ":8443/", true, "acme." + D + ":8443", D + ":8443", true, false},
      {"https://acme." + D + ".evil.example/", true, "acme." + D + ".evil.example", "evil.example", true, false},
      {"https://acme." + D + "@evil.example/", true, "evil.example", "evil.example", true, false},
      // Un document blob: est à celui qui l'a créé, pas à l'instance dont il prendrait l'air.
      {"blob:https://autre.test/4f2a-9", true, "autre.test", "autre.test", true, false},
      // Une origine opaque n'est celle de personne : jamais le nom de l'instance.
      {"about:blank", true, "page sans adresse", "page sans adresse", false, true},
      {"data:text/html,<title>acme</title>", true, "page sans adresse", "page sans adresse", false, true},
      {"file:///etc/passwd", true, "page sans adresse", "page sans adresse", false, true},
      {"pas une adresse", true, "page sans adresse", "page sans adresse", false, true},
      {"https://login.partenaire.example/oauth?x=1", true, "login.partenaire.example", "partenaire.example", true, false},
      {"http://Intranet.Example.COM/", true, "intranet.example.com", "example.com", false, false},
      {"https://a.b.example.co.uk/", true, "a.b.example.co.uk", "example.co.uk", true, false},
      {"https://impots.gouv.fr/", true, "impots.gouv.fr", "impots.gouv.fr", true, false},
      {"https://localhost/", true, "localhost", "localhost", true, false},
      {"https://192.168.1.20/x", true, "192.168.1.20", "192.168.1.20", true, false},
      {"https://[::1]:8443/", true, "[::1]:8443", "[::1]:8443", true, false},
  };
  for (const auto& c : cas) {
    const auto b = ixo::bandeauPour(ixo::origineDocument(c.adresse), "acme");
    ASSERT_EQ(b.has_value(), c.montre) << c.adresse;
    if (!b) continue;
    EXPECT_EQ(b->hote, c.hote) << c.adresse;
    EXPECT_EQ(b->domaine(), c.domaine) << c.adresse;
    EXPECT_EQ(std::string(b->avant()) + std::string(b->domaine()), b->hote) << c.adresse;
    EXPECT_EQ(b->chiffre, c.chiffre) << c.adresse;
    EXPECT_EQ(b->sansAdresse, c.sansAdresse) << c.adresse;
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
  const std::string tiret = " \xE2\x80\x94 ";
  const auto titre = [](const std::string& adresse) { return ixo::titrePour("acme", ixo::origineDocument(adresse)); };
  EXPECT_EQ(titre("https://acme." + D + "/x"), "ixo" + tiret + "acme." + D);
  EXPECT_EQ(titre("https://evil." + D + "/x"), "ixo" + tiret + "evil." + D);
  EXPECT_EQ(titre("https://login.partenaire.example/"), "ixo" + tiret + "login.partenaire.example");
  EXPECT_EQ(titre("blob:https://autre.test/1"), "ixo" + tiret + "autre.test");
  EXPECT_EQ(titre("about:blank"), "ixo" + tiret + "page sans adresse");
}

// Une fenêtre surgissante porte toujours l'hôte : la page de l'instance y ajoute son titre,
// toute autre n'y met pas le sien.
TEST(Bandeau, TitreDesFenetresSurgissantes) {
  const std::string tiret = " \xE2\x80\x94 ";
  const auto titre = [](const std::string& adresse, const std::string& page, const ixo::Origine& heritee = {}) {
    return ixo::titrePopupPour("acme", ixo::origineDocument(adresse, heritee), page);
  };
  EXPECT_EQ(titre("https://acme." + D + "/ecrire", "Nouveau message"), "Nouveau message" + tiret + "acme." + D);
  EXPECT_EQ(titre("https://acme." + D + "/ecrire", ""), "ixo" + tiret + "acme." + D);
  EXPECT_EQ(titre("https://evil." + D + "/", "Acme — connexion"), "ixo" + tiret + "evil." + D);
  EXPECT_EQ(titre("blob:https://autre.test/1", "Acme"), "ixo" + tiret + "autre.test");
  EXPECT_EQ(titre("data:text/html,x", "Acme"), "ixo" + tiret + "page sans adresse");
  // about:blank est de la page qui a ouvert la fenêtre.
  EXPECT_EQ(titre("about:blank", "Impression", ixo::origineDe("https://acme." + D + "/")),
            "Impression" + tiret + "acme." + D);
  EXPECT_EQ(titre("about:blank", "Acme", ixo::origineDe("https://autre.test/")), "ixo" + tiret + "autre.test");
  EXPECT_EQ(titre("about:blank", "Acme"), "ixo" + tiret + "page sans adresse");
}

}  // namespace
