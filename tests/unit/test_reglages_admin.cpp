// Les réglages de l’administrateur : leur lecture (fichier JSON, valeurs d’un profil) et ce
// qu’ils changent, sans fenêtre.
#include "common/reglages_admin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/domaine.h"

namespace {

using ixo::AutreSorte;
using ixo::ReglagesAdmin;
using Lignes = std::vector<std::string>;
const std::string D(ixo::domaineService);
const std::string source = "/etc/xdg/ixo/admin.json";

std::string ligne(const std::string& texte) { return "réglages d’administrateur (" + source + ") : " + texte; }

// Les réglages de l’administrateur posés le temps d’un test, ceux d’avant rendus ensuite.
class Admin {
 public:
  explicit Admin(ReglagesAdmin r) : anciens_(ixo::poserReglagesAdmin(std::move(r))) {}
  ~Admin() { ixo::poserReglagesAdmin(anciens_); }
  Admin(const Admin&) = delete;
  Admin& operator=(const Admin&) = delete;

 private:
  ReglagesAdmin anciens_;
};

struct CasFichier {
  const char* nom;
  std::string texte;
  ReglagesAdmin attendus;
  Lignes journal;
};

class FichierAdmin : public ::testing::TestWithParam<CasFichier> {};

TEST_P(FichierAdmin, Decode) {
  const auto& c = GetParam();
  const auto lu = ixo::decoderReglagesAdmin(c.texte, source);
  EXPECT_EQ(lu.reglages, c.attendus);
  EXPECT_EQ(lu.journal, c.journal);
}

const ReglagesAdmin rien{};
const ReglagesAdmin acme{"acme", false, true};
const ReglagesAdmin acmeVerrouillee{"acme", true, true};

INSTANTIATE_TEST_SUITE_P(
    Table, FichierAdmin,
    ::testing::Values(
        CasFichier{"objet_vide", "{}", rien, {}},
        CasFichier{"instance_seule", R"({"instance":"acme"})", acme, {}},
        CasFichier{"tout", R"({"instance":"acme","verrouillee":true,"proposerInstallation":false})",
                   {"acme", true, false}, {}},
        // Le même contrôle qu’un nom tapé : majuscules, blancs, adresse entière.
        CasFichier{"instance_en_adresse", R"({"instance":"  https://ACME.)" + D + R"(/accueil "})", acme, {}},
        CasFichier{"instance_majuscules", R"({"instance":"Acme","verrouillee":false})", acme, {}},
        CasFichier{"instance_refusee", R"({"instance":"acme!","verrouillee":true})", rien,
                   {ligne("« instance » « acme! » refusée (Nom invalide : lettres, chiffres et tirets uniquement.)"),
                    ligne("« verrouillee » sans instance valide, ignorée")}},
        CasFichier{"instance_www", R"({"instance":"www"})", rien,
                   {ligne("« instance » « www » refusée (Indiquez le nom de votre instance, par exemple « acme ».)")}},
        CasFichier{"instance_vide", R"({"instance":"  "})", rien,
                   {ligne("« instance » «    » refusée (Indiquez le nom de votre instance.)")}},
        CasFichier{"instance_nombre", R"({"instance":12,"verrouillee":true})", rien,
                   {ligne("« instance » doit être un texte, ignorée"), ligne("« verrouillee » sans instance valide, ignorée")}},
        CasFichier{"verrou_texte", R"({"instance":"acme","verrouillee":"oui"})", acme,
                   {ligne("« verrouillee » doit valoir vrai ou faux, ignorée")}},
        CasFichier{"verrou_nombre", R"({"instance":"acme","verrouillee":1})", acme,
                   {ligne("« verrouillee » doit valoir vrai ou faux, ignorée")}},
        CasFichier{"verrou_sans_instance", R"({"verrouillee":true})", rien,
                   {ligne("« verrouillee » sans instance valide, ignorée")}},
        CasFichier{"installation_null", R"({"instance":"acme","proposerInstallation":null})", acme,
                   {ligne("« proposerInstallation » doit valoir vrai ou faux, ignorée")}},
        CasFichier{"installation_refusee", R"({"proposerInstallation":false})", {"", false, false}, {}},
        // Une clé inconnue n’empêche rien ; celle d’une autre casse n’est pas la nôtre.
        CasFichier{"cle_inconnue", R"({"Instance":"beta","instance":"acme","langue":{"a":[1,2]}})", acme,
                   {ligne("clé « Instance » inconnue, ignorée"), ligne("clé « langue » inconnue, ignorée")}},
        CasFichier{"cle_longue_coupee",
                   R"({")" + std::string(70, 'k') + R"(":true})", rien,
                   {ligne("clé « " + std::string(64, 'k') + "… » inconnue, ignorée")}},
        // Coupée avant un caractère, jamais dans ses octets.
        CasFichier{"cle_longue_accents", R"({")" + std::string(63, 'k') + R"(ééé":true})", rien,
                   {ligne("clé « " + std::string(63, 'k') + "… » inconnue, ignorée")}},
        CasFichier{"instance_avec_controle", R"({"instance":"a\u0001b"})", rien,
                   {ligne("« instance » « a?b » refusée (Nom invalide : lettres, chiffres et tirets uniquement.)")}},
        // Un nombre hors de portée d’un double ne fait pas rejeter le reste.
        CasFichier{"nombre_demesure", R"({"instance":"acme","x":1e400})", acme, {ligne("clé « x » inconnue, ignorée")}},
        CasFichier{"pas_du_json", "{\"instance\":\"acme\"", rien,
                   {ligne("ce n’est pas du JSON valide, réglages ignorés")}},
        CasFichier{"vide", "", rien, {ligne("ce n’est pas du JSON valide, réglages ignorés")}},
        CasFichier{"utf8_invalide", "{\"instance\":\"ac\xff\"}", rien,
                   {ligne("ce n’est pas du JSON valide, réglages ignorés")}},
        CasFichier{"liste", R"(["acme"])", rien, {ligne("un objet JSON est attendu, réglages ignorés")}},
        CasFichier{"texte", R"("acme")", rien, {ligne("un objet JSON est attendu, réglages ignorés")}},
        CasFichier{"trop_profond", R"({"instance":"acme","x":)" + std::string(17, '[') + std::string(17, ']') + "}",
                   rien, {ligne("plus de 16 niveaux imbriqués, réglages ignorés")}},
        CasFichier{"profond_admis", R"({"instance":"acme","x":)" + std::string(15, '[') + std::string(15, ']') + "}",
                   acme, {ligne("clé « x » inconnue, ignorée")}},
        CasFichier{"trop_grand", R"({"instance":"acme","x":")" + std::string(64 * 1024, 'x') + "\"}", rien,
                   {ligne("plus de 65536 octets, réglages ignorés")}}),
    [](const ::testing::TestParamInfo<CasFichier>& i) { return std::string(i.param.nom); });

// Les valeurs d’un profil arrivent déjà typées : la même règle les trie.
TEST(ValeursAdmin, MemeRegleQueLeFichier) {
  const auto lu = ixo::composerReglagesAdmin(
      {{"instance", std::string("Acme")}, {"verrouillee", AutreSorte{}}, {"proposerInstallation", false}}, "profil");
  EXPECT_EQ(lu.reglages, (ReglagesAdmin{"acme", false, false}));
  EXPECT_EQ(lu.journal,
            Lignes{"réglages d’administrateur (profil) : « verrouillee » doit valoir vrai ou faux, ignorée"});
}

TEST(ReglagesAdminDuProcessus, PosesPuisRendus) {
  const ReglagesAdmin avant = *ixo::reglagesAdmin();
  EXPECT_EQ(avant, ReglagesAdmin{});  // rien tant que personne n’en pose
  {
    Admin a({"acme", true, false});
    EXPECT_EQ(*ixo::reglagesAdmin(), (ReglagesAdmin{"acme", true, false}));
  }
  EXPECT_EQ(*ixo::reglagesAdmin(), avant);
}

struct CasDepart {
  const char* nom;
  ReglagesAdmin admin;
  std::string retenue, depart;
};

class InstanceDeDepart : public ::testing::TestWithParam<CasDepart> {};

TEST_P(InstanceDeDepart, Choisie) {
  const auto& c = GetParam();
  Admin a(c.admin);
  EXPECT_EQ(ixo::instanceDeDepart(c.retenue), c.depart);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InstanceDeDepart,
    ::testing::Values(CasDepart{"sans_reglages_sans_retenue", {}, "", ""},
                      CasDepart{"sans_reglages", {}, "beta", "beta"},
                      CasDepart{"proposee_sans_retenue", {"acme", false, true}, "", "acme"},
                      CasDepart{"proposee_la_retenue_gagne", {"acme", false, true}, "beta", "beta"},
                      CasDepart{"verrouillee_gagne", {"acme", true, true}, "beta", "acme"},
                      CasDepart{"verrouillee_sans_retenue", {"acme", true, true}, "", "acme"}),
    [](const ::testing::TestParamInfo<CasDepart>& i) { return std::string(i.param.nom); });

TEST(Refus, VerrouEtOubli) {
  {
    Admin a({"acme", false, true});  // proposée seulement : rien n’est refusé
    EXPECT_FALSE(ixo::refusVerrou("beta"));
    EXPECT_FALSE(ixo::refusOubli("acme"));
    EXPECT_TRUE(ixo::instanceAdmin("acme"));
    EXPECT_FALSE(ixo::instanceAdmin("beta"));
  }
  Admin a({"acme", true, true});
  EXPECT_FALSE(ixo::refusVerrou("acme"));
  const auto refus = ixo::refusVerrou("beta");
  ASSERT_TRUE(refus);
  EXPECT_EQ(refus->message, "« beta." + D + " » n’a pas été ouverte : votre entreprise a réglé ixo sur l’instance « acme." +
                                D + " ».");
  EXPECT_FALSE(refus->connexion);
  EXPECT_FALSE(ixo::refusOubli("beta"));
  const auto oubli = ixo::refusOubli("acme");
  ASSERT_TRUE(oubli);
  EXPECT_EQ(oubli->message,
            "« acme." + D + " » ne peut pas être oubliée : votre entreprise a réglé ixo sur cette instance.");
  EXPECT_FALSE(ixo::instanceAdmin(""));
}

TEST(Refus, SansReglagesRienNEstRefuse) {
  Admin a({});
  EXPECT_FALSE(ixo::refusVerrou("beta"));
  EXPECT_FALSE(ixo::refusOubli(""));
  EXPECT_FALSE(ixo::instanceAdmin(""));
}

struct CasConfigAccueil {
  const char* nom;
  ReglagesAdmin admin;
  ixo::config c;
  std::string json;
};

class ConfigAccueil : public ::testing::TestWithParam<CasConfigAccueil> {};

TEST_P(ConfigAccueil, CeQueLaPageRecoit) {
  const auto& c = GetParam();
  Admin a(c.admin);
  EXPECT_EQ(ixo::jsonConfigAccueil(c.c), c.json);
}

const ixo::config betaRetenue{"beta", std::vector<std::string>{"beta", "gamma"}, ""};

INSTANTIATE_TEST_SUITE_P(
    Table, ConfigAccueil,
    ::testing::Values(
        CasConfigAccueil{"sans_reglages", {}, betaRetenue, R"({"last":"beta","recents":["beta","gamma"]})"},
        CasConfigAccueil{"proposee", {"acme", false, true}, betaRetenue,
                         R"({"last":"beta","recents":["beta","gamma"],"admin":{"instance":"acme","verrouillee":false}})"},
        // Verrouillée : ni le dernier nom de l’utilisateur, ni ses récentes.
        CasConfigAccueil{"verrouillee", {"acme", true, true}, betaRetenue,
                         R"({"last":"acme","recents":null,"admin":{"instance":"acme","verrouillee":true}})"},
        CasConfigAccueil{"verrouillee_avec_erreur",
                         {"acme", true, true},
                         {"", std::nullopt, "Impossible de joindre acme." + D + ".", "acme", true},
                         R"({"last":"acme","recents":null,"erreur":"Impossible de joindre acme.)" + D +
                             R"(.","erreurNom":"acme","erreurReseau":true,"admin":{"instance":"acme","verrouillee":true}})"}),
    [](const ::testing::TestParamInfo<CasConfigAccueil>& i) { return std::string(i.param.nom); });

TEST(OffreInstallation, SelonLAdministrateur) {
  {
    Admin a({});
    EXPECT_TRUE(ixo::offrirInstallation());
  }
  {
    Admin a({"acme", true, true});
    EXPECT_TRUE(ixo::offrirInstallation());
  }
  Admin a({"", false, false});
  EXPECT_FALSE(ixo::offrirInstallation());
}

}  // namespace
