#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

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
  EXPECT_TRUE(r.echec("https://acme." + D + "/page2"));
  EXPECT_TRUE(r.active());
  EXPECT_EQ(r.delai(), 2s);
  EXPECT_TRUE(r.documentValide());  // notre page d'erreur
  // Le nouvel essai échoue encore : notre page est mise à jour en place, pas rechargée.
  EXPECT_FALSE(r.echec("https://acme." + D + "/page2"));
  EXPECT_EQ(r.delai(), 4s);
  EXPECT_EQ(r.adresse(), "https://acme." + D + "/page2");
  r.echec("https://autre.example/");  // une autre adresse repart du début
  EXPECT_EQ(r.delai(), 2s);
  EXPECT_TRUE(r.documentValide());
  // Un autre document : la page revenue, ou l'utilisateur ailleurs.
  EXPECT_FALSE(r.documentValide());
  EXPECT_FALSE(r.active());
  EXPECT_FALSE(r.documentValide());
}

// Un essai de plus qui échoue, notre page affichée, ne charge pas de nouvelle page : elle est
// mise à jour en place, sans nouvelle entrée d’historique.
TEST(Reprise, UnEssaiQuiEchoueEncoreResteEnPlace) {
  ixo::Reprise r;
  const std::string x = "https://acme." + D + "/page2";
  EXPECT_TRUE(r.echec(x)) << "le premier échec charge notre page";
  EXPECT_FALSE(r.pageMontree());
  // Un essai part avant que notre page soit validée (le réseau revient) : elle est à recharger.
  EXPECT_TRUE(r.echec(x));
  EXPECT_TRUE(r.documentValide());
  EXPECT_TRUE(r.pageMontree());
  EXPECT_FALSE(r.echec(x)) << "notre page est là : mise à jour en place";
  EXPECT_FALSE(r.echec(x));
  EXPECT_EQ(r.delai(), 16s);
  // Une autre adresse (un lien de la page d’erreur d’une fenêtre surgissante) : une page neuve.
  EXPECT_TRUE(r.echec("https://autre.example/"));
  EXPECT_EQ(r.delai(), 2s);
  EXPECT_TRUE(r.documentValide());
  EXPECT_FALSE(r.documentValide()) << "l’essai réussi remplace notre page";
  EXPECT_FALSE(r.active());
  EXPECT_FALSE(r.pageMontree());
  EXPECT_TRUE(r.echec(x)) << "après la fin, un nouvel échec recommence";
}

struct CasRaison {
  const char* nom;
  std::string domaine;
  std::int64_t code;
  std::string texte;
  ixo::Faute faute;
};
class Raisons : public ::testing::TestWithParam<CasRaison> {};
TEST_P(Raisons, EnFrancaisDApresDomaineEtCode) {
  const auto& c = GetParam();
  EXPECT_EQ(ixo::raisonEchec(c.domaine, c.code), (ixo::RaisonEchec{c.texte, c.faute}));
}
using F = ixo::Faute;
// Domaines et codes tels que les moteurs les donnent (GIOErrorEnum, GResolverError,
// GTlsError, SoupSessionError, NSURLError, CFNetworkErrors, errno de macOS).
INSTANTIATE_TEST_SUITE_P(
    Moteurs, Raisons,
    ::testing::Values(
        CasRaison{"gtk_refus", "g-io-error-quark", 39, "le serveur refuse la connexion", F::serveur},
        CasRaison{"gtk_delai", "g-io-error-quark", 24, "le serveur ne répond pas à temps", F::serveur},
        CasRaison{"gtk_hote_introuvable", "g-resolver-error-quark", 0, "le nom du serveur est introuvable", F::reseau},
        CasRaison{"gtk_dns_muet", "g-resolver-error-quark", 1, "le serveur est injoignable depuis ce réseau", F::reseau},
        CasRaison{"gtk_pas_de_reseau", "g-io-error-quark", 38, "cet ordinateur n’est connecté à aucun réseau", F::reseau},
        CasRaison{"gtk_hote_injoignable", "g-io-error-quark", 37, "le serveur est injoignable depuis ce réseau", F::reseau},
        CasRaison{"gtk_coupure", "g-io-error-quark", 44, "le serveur a coupé la connexion", F::serveur},
        CasRaison{"gtk_reponse_coupee", "g-io-error-quark", 34, "le serveur a coupé la connexion", F::serveur},
        CasRaison{"gtk_proxy", "g-io-error-quark", 40, "le proxy de l’entreprise ne répond pas", F::proxy},
        CasRaison{"gtk_proxy_identification", "g-io-error-quark", 42, "le proxy de l’entreprise demande une identification", F::proxy},
        CasRaison{"gtk_proxy_interdit", "g-io-error-quark", 43, "le proxy de l’entreprise ne laisse pas passer la connexion", F::proxy},
        CasRaison{"gtk_certificat", "g-tls-error-quark", 2, "le certificat de sécurité du serveur n’est pas reconnu", F::certificat},
        CasRaison{"gtk_poignee_tls", "g-tls-error-quark", 4, "la connexion sécurisée n’a pas pu être établie", F::serveur},
        CasRaison{"soup_redirections", "soup-session-error-quark", 2, "le serveur renvoie sans fin vers d’autres adresses", F::serveur},
        CasRaison{"mac_refus", "NSURLErrorDomain", -1004, "le serveur refuse la connexion", F::serveur},
        CasRaison{"mac_delai", "NSURLErrorDomain", -1001, "le serveur ne répond pas à temps", F::serveur},
        CasRaison{"mac_hote_introuvable", "NSURLErrorDomain", -1003, "le nom du serveur est introuvable", F::reseau},
        CasRaison{"mac_hors_ligne", "NSURLErrorDomain", -1009, "cet ordinateur n’est connecté à aucun réseau", F::reseau},
        CasRaison{"mac_connexion_perdue", "NSURLErrorDomain", -1005, "la connexion réseau a été interrompue", F::reseau},
        CasRaison{"mac_non_fiable", "NSURLErrorDomain", -1202, "le certificat de sécurité du serveur n’est pas reconnu", F::certificat},
        CasRaison{"mac_racine_inconnue", "NSURLErrorDomain", -1203, "le certificat de sécurité du serveur n’est pas reconnu", F::certificat},
        CasRaison{"mac_expire", "NSURLErrorDomain", -1201, "le certificat de sécurité du serveur a expiré ou n’est pas encore valable", F::certificat},
        CasRaison{"mac_proxy", "NSURLErrorDomain", 310, "le proxy de l’entreprise ne répond pas", F::proxy},
        CasRaison{"mac_proxy_identification", "kCFErrorDomainCFNetwork", 311, "le proxy de l’entreprise demande une identification", F::proxy},
        CasRaison{"mac_posix_refus", "NSPOSIXErrorDomain", 61, "le serveur refuse la connexion", F::serveur},
        // Le même code dans un autre domaine ne dit pas la même chose.
        CasRaison{"code_gtk_sous_mac", "NSURLErrorDomain", 39, "la page n’a pas pu être chargée", F::inconnue},
        CasRaison{"code_mac_sous_gtk", "g-io-error-quark", -1004, "la page n’a pas pu être chargée", F::inconnue},
        CasRaison{"domaine_inconnu", "WebKitErrorDomain", 101, "la page n’a pas pu être chargée", F::inconnue},
        CasRaison{"domaine_vide", "", 0, "la page n’a pas pu être chargée", F::inconnue}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(MessageEchecChargement, LaRaisonEnFrancaisLeMoteurEnDernierRecours) {
  const std::tuple<std::string, std::int64_t, std::string, std::string> cas[] = {
      {"g-io-error-quark", 39, "Could not connect to acme." + D + ": Connection refused",
       "Impossible d’ouvrir l’instance : le serveur refuse la connexion."},
      {"NSURLErrorDomain", -1009, "The Internet connection appears to be offline.",
       "Impossible d’ouvrir l’instance : cet ordinateur n’est connecté à aucun réseau."},
      {"g-tls-error-quark", 2, "Unacceptable TLS certificate",
       "Impossible d’ouvrir l’instance : le certificat de sécurité du serveur n’est pas reconnu ; la connexion "
       "n’est pas sécurisée et ixo ne l’ouvrira pas."},
      {"WebKitNetworkError", 399, "Load failed", "Impossible d’ouvrir l’instance : la page n’a pas pu être chargée (Load failed)."},
      {"WebKitNetworkError", 399, "", "Impossible d’ouvrir l’instance : la page n’a pas pu être chargée."},
  };
  for (const auto& [domaine, code, description, attendu] : cas)
    EXPECT_EQ(ixo::messageEchecChargement(domaine, code, description), attendu) << domaine << " " << code;
}

// L’état que la page montre, en JSON dans son script : l’hôte et les textes passent comme
// chaînes, jamais comme balises.
TEST(PageErreur, NommeLHoteEtLaRaisonSansLesInterpreter) {
  const auto etat = ixo::etatEchec("https://user:pw@acme." + D + ":8443/p?q=1#f", "g-io-error-quark", 39,
                                   "Could not connect: <b>refused</b> & \"co\"", 4s);
  const std::string page = ixo::pageErreur(etat, "0123abcd", true);
  EXPECT_NE(page.find(R"("hote":"acme.)" + D + R"(:8443")"), std::string::npos);
  EXPECT_NE(page.find(R"("raison":"Le serveur refuse la connexion.")"), std::string::npos);
  EXPECT_NE(page.find(R"("faute":"Le problème semble venir du serveur, pas de votre connexion.")"), std::string::npos);
  EXPECT_NE(page.find(R"("detail":"Could not connect: \u003cb\u003erefused\u003c/b\u003e \u0026 \"co\"")"),
            std::string::npos);
  EXPECT_NE(page.find(R"("attente":4)"), std::string::npos);
  EXPECT_EQ(page.find("<b>refused"), std::string::npos);
  EXPECT_NE(page.find("var jeton = '0123abcd'"), std::string::npos);
  EXPECT_NE(page.find("principale = true"), std::string::npos);
  EXPECT_NE(page.find("Réessayer maintenant"), std::string::npos);
  EXPECT_NE(page.find("Changer d’instance"), std::string::npos);
  EXPECT_EQ(page.find("{{"), std::string::npos) << "un emplacement n'a pas été rempli";
}

TEST(PageErreur, AdresseHostileResteUneChaine) {
  // L'adresse finit dans le script : elle ne peut ni le fermer ni sortir de sa chaîne.
  const std::string adresse = "https://evil.example/</script><script>alert(1)</script>\"';x";
  const auto etat = ixo::etatEchec(adresse, "g-io-error-quark", 39, "r", 2s);
  const std::string page = ixo::pageErreur(etat, "pas-hexa'; alert(2); '", false);
  EXPECT_EQ(page.find("</script><script>alert(1)"), std::string::npos);
  EXPECT_NE(page.find("\\u003c/script\\u003e"), std::string::npos);
  EXPECT_EQ(page.find("alert(2)"), std::string::npos) << "un jeton qui n'est pas hexadécimal n'entre pas";
  EXPECT_NE(page.find("principale = false"), std::string::npos);
  EXPECT_EQ(ixo::scriptMajErreur(etat).find("</script>"), std::string::npos);
}

// Un certificat refusé : sa page, sans essai programmé ; les autres échecs gardent leur attente.
TEST(PageErreur, CertificatSansBoucleDEssais) {
  const auto certificat = ixo::etatEchec("https://acme." + D + "/", "NSURLErrorDomain", -1202, "untrusted", 8s);
  EXPECT_EQ(certificat.genre, ixo::EtatPageErreur::Genre::certificat);
  EXPECT_EQ(certificat.attente, 0s);
  EXPECT_EQ(ixo::scriptMajErreur(certificat),
            "window.__ixoErreur&&window.__ixoErreur({\"genre\":\"certificat\",\"hote\":\"acme." + D +
                "\",\"adresse\":\"https://acme." + D +
                "/\",\"raison\":\"Le certificat de sécurité du serveur n’est pas reconnu.\",\"faute\":\"\","
                "\"detail\":\"untrusted\",\"attente\":0,\"memoire\":false})");
  const auto refus = ixo::etatEchec("https://acme." + D + "/", "NSURLErrorDomain", -1004, "", 8s);
  EXPECT_EQ(refus.genre, ixo::EtatPageErreur::Genre::echec);
  EXPECT_EQ(refus.attente, 8s);
}

// Une fois par minute au plus, la page revient d’elle-même ; jamais en boucle.
TEST(Arrets, UneFoisParMinute) {
  using namespace std::chrono;
  const auto t0 = ixo::Arrets::Horloge::time_point{} + hours(5);
  const std::pair<seconds, bool> suite[] = {
      {0s, true},     // le premier arrêt : rechargée
      {20s, false},   // encore dans la minute : notre page
      {50s, false},   // la minute compte depuis le dernier arrêt
      {111s, true},   // plus d’une minute après lui
      {171s, false},  // une minute tout juste : pas encore
      {232s, true},
  };
  ixo::Arrets a;
  for (const auto& [quand, recharger] : suite) EXPECT_EQ(a.arret(t0 + quand), recharger) << quand.count();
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
