// Les réglages de l’administrateur : leur lecture (fichier JSON, valeurs d’un profil) et ce
// qu’ils changent, sans fenêtre.
#include "common/reglages_admin.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "boucle_essai.h"
#include "common/demarrage.h"
#include "common/domaine.h"
#include "common/instance.h"
#include "common/json_texte.h"
#include "common/origine.h"
#include "common/repartiteur.h"
#include "test_config_outils.h"

namespace {

using namespace std::chrono_literals;
using ixo::AutreSorte;
using ixo::ReglagesAdmin;
using Lignes = std::vector<std::string>;
// A std::string, so that "acme." + D concatenates. Its place at the top matters: refusBeta further
// down is also built at start-up from D, and namespace constants of one file are initialised in
// the order they are written.
const std::string D(ixo::domaineService);
const std::string source = "/etc/xdg/ixo/admin.json";

// The journal prefix expected for anything decoded under source. A test that passes another
// origin, such as "profil", has to spell the prefix out itself.
std::string ligne(const std::string& texte) { return "réglages d’administrateur (" + source + ") : " + texte; }

// Les réglages de l’administrateur posés le temps d’un test, ceux d’avant rendus ensuite.
class Admin {
 public:
  // poserReglagesAdmin hands back the settings it replaces, and anciens_ keeps them. One call
  // therefore both installs the new ones and saves the old.
  explicit Admin(ReglagesAdmin r) : anciens_(ixo::poserReglagesAdmin(std::move(r))) {}
  // Runs at the end of the scope even when an ASSERT leaves the test early, so settings do not
  // leak into the next test. Nested guards unwind in reverse order, each restoring what it found.
  ~Admin() { ixo::poserReglagesAdmin(anciens_); }
  // A copy would restore the same old settings a second time, possibly over newer ones posted in
  // between.
  Admin(const Admin&) = delete;
  Admin& operator=(const Admin&) = delete;

 private:
  ReglagesAdmin anciens_;
};

// One row of the decoding table. texte is a std::string rather than a char pointer because a row
// may hold a NUL byte; nom becomes part of the GoogleTest name, so it must be unique and made of
// letters, digits and underscores.
struct CasFichier {
  const char* nom;
  std::string texte;
  ReglagesAdmin attendus;
  Lignes journal;
};

class FichierAdmin : public ::testing::TestWithParam<CasFichier> {};

// The whole journal is compared, order included: a warning too many fails the test just as a
// missing one does.
TEST_P(FichierAdmin, Decode) {
  const auto& c = GetParam();
  const auto lu = ixo::decoderReglagesAdmin(c.texte, source);
  EXPECT_EQ(lu.reglages, c.attendus);
  EXPECT_EQ(lu.journal, c.journal);
}

// Expected when nothing usable was read. It differs from {"", false, false}: a missing
// proposerInstallation key must leave the offer on, as the "instance_seule" row shows by giving
// acme with true as its last field.
const ReglagesAdmin rien{};
const ReglagesAdmin acme{"acme", false, true};
const ReglagesAdmin acmeVerrouillee{"acme", true, true};

// Limits are tested on both sides where it counts. Depth counts the outer object: 1 + 15 lists
// makes 16, accepted, while 1 + 17 makes 18, refused. A key is cut at 64 bytes: after 63 k, a
// two-byte é would reach 65, so the cut falls back to 63. The NUL row gives its length, 2 + 1 + 19
// = 22, because a plain literal would stop at the NUL. A bad value costs only its own key, whereas
// bad JSON, excess depth or excess size drops everything.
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
        // Trouvé par le fuzzing : après un octet nul, le lecteur JSON ne voyait plus rien.
        CasFichier{"octet_nul_puis_autre_chose", std::string("{}\0{\"instance\":\"acme\"}", 22), rien,
                   {ligne("ce n’est pas du JSON valide, réglages ignorés")}},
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
  // Three values with three fates: the name is normalised to "acme", the lock of the wrong kind is
  // journaled and dropped, and the false that follows it is still honoured.
  const auto lu = ixo::composerReglagesAdmin(
      {{"instance", std::string("Acme")}, {"verrouillee", AutreSorte{}}, {"proposerInstallation", false}}, "profil");
  // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
  // commas inside would otherwise split the macro's arguments.
  EXPECT_EQ(lu.reglages, (ReglagesAdmin{"acme", false, false}));
  EXPECT_EQ(lu.journal,
            Lignes{"réglages d’administrateur (profil) : « verrouillee » doit valoir vrai ou faux, ignorée"});
}

TEST(ReglagesAdminDuProcessus, PosesPuisRendus) {
  // Dereferenced into a copy, so the comparison at the end does not depend on what is posted in
  // the meantime.
  const ReglagesAdmin avant = *ixo::reglagesAdmin();
  EXPECT_EQ(avant, ReglagesAdmin{});  // rien tant que personne n’en pose
  {
    Admin a({"acme", true, false});
    EXPECT_EQ(*ixo::reglagesAdmin(), (ReglagesAdmin{"acme", true, false}));
  }
  EXPECT_EQ(*ixo::reglagesAdmin(), avant);
}

// admin is posted for the length of the case, retenue is the name the user last kept, and depart
// is the name expected to open; an empty depart means there is none.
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

// The order of precedence these rows fix: a locked instance, then the user's retained one, then a
// merely proposed one, then nothing. With "beta" retained, acme wins if locked and loses if only
// proposed.
INSTANTIATE_TEST_SUITE_P(
    Table, InstanceDeDepart,
    ::testing::Values(CasDepart{"sans_reglages_sans_retenue", {}, "", ""},
                      CasDepart{"sans_reglages", {}, "beta", "beta"},
                      CasDepart{"proposee_sans_retenue", {"acme", false, true}, "", "acme"},
                      CasDepart{"proposee_la_retenue_gagne", {"acme", false, true}, "beta", "beta"},
                      CasDepart{"verrouillee_gagne", {"acme", true, true}, "beta", "acme"},
                      CasDepart{"verrouillee_sans_retenue", {"acme", true, true}, "", "acme"}),
    [](const ::testing::TestParamInfo<CasDepart>& i) { return std::string(i.param.nom); });

// Covers the two refusals under a proposal, then under a lock. The inner block ends the first
// guard before the second is built, so the two sets of settings do not overlap.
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
  // ASSERT rather than EXPECT, since the next lines dereference refus and must not run on an empty
  // result.
  ASSERT_TRUE(refus);
  EXPECT_EQ(refus->message, "« beta." + D + " » n’a pas été ouverte : votre entreprise a réglé ixo sur l’instance « acme." +
                                D + " ».");
  EXPECT_FALSE(refus->connexion);
  // The lock protects only its own instance from being forgotten; the user may still remove beta.
  EXPECT_FALSE(ixo::refusOubli("beta"));
  const auto oubli = ixo::refusOubli("acme");
  ASSERT_TRUE(oubli);
  EXPECT_EQ(oubli->message,
            "« acme." + D + " » ne peut pas être oubliée : votre entreprise a réglé ixo sur cette instance.");
  EXPECT_FALSE(ixo::instanceAdmin(""));
}

// Without settings the administrator's instance is itself an empty string. A bare comparison of
// names would then match "", hence the checks that an empty name is neither the administrator's
// nor refused.
TEST(Refus, SansReglagesRienNEstRefuse) {
  Admin a({});
  EXPECT_FALSE(ixo::refusVerrou("beta"));
  EXPECT_FALSE(ixo::refusOubli(""));
  EXPECT_FALSE(ixo::instanceAdmin(""));
}

// c is the user's configuration before the administrator's settings are applied, and json is the
// exact text expected once they are.
struct CasConfigAccueil {
  const char* nom;
  ReglagesAdmin admin;
  ixo::config c;
  std::string json;
};

class ConfigAccueil : public ::testing::TestWithParam<CasConfigAccueil> {};

// Compared as text and not as parsed JSON, so key order and the absence of spaces are part of what
// is checked.
TEST_P(ConfigAccueil, CeQueLaPageRecoit) {
  const auto& c = GetParam();
  Admin a(c.admin);
  EXPECT_EQ(ixo::jsonConfigAccueil(c.c), c.json);
}

// Shared by the first three rows, so that their differing results come from the administrator's
// settings alone.
const ixo::config betaRetenue{"beta", std::vector<std::string>{"beta", "gamma"}, ""};

// No settings, no "admin" key. A proposal adds that key but leaves last at beta, whereas a lock
// replaces last with acme and turns recents into null, although betaRetenue holds two names. The
// error keys come before "admin".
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

// The offer depends on the third field alone: a lock does not withdraw it, and a false does so
// even with no instance set.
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

// Ce que les réglages de l’administrateur changent au démarrage et aux méthodes de l’accueil,
// avec de vrais réglages (HOME temporaire) et un résolveur qui compte ses demandes.
class AvecReglages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The closure captures this, so it must be removed before the fixture dies. It knows acme and
    // beta and declares any other host not found, which keeps the results independent of the real
    // network.
    ancien_ = ixo::remplacerResolveur([this](const std::string& hote) {
      std::lock_guard v(verrou_);
      demandes_.push_back(hote);
      return hote == "acme." + D || hote == "beta." + D ? ixo::Resolution::trouve : ixo::Resolution::introuvable;
    });
  }
  // Puts the former resolver back while the mutex and the list used by the closure still exist.
  void TearDown() override { ixo::remplacerResolveur(ancien_); }
  // Returns a copy made under the lock, so the caller can compare it while lookups may still be
  // adding to the list.
  Lignes demandes() {
    std::lock_guard v(verrou_);
    return demandes_;
  }

  // As a member, it is built before SetUp runs and destroyed after TearDown, so it covers the
  // whole test.
  essai::Environnement env;

 private:
  std::mutex verrou_;
  Lignes demandes_;
  ixo::Resolveur ancien_;
};

// decision and adresse are the expected target, both empty when the home page is to be shown.
// demandes lists the hosts to be looked up and also serves to work out the name announced in
// advance.
struct CasDemarrage {
  const char* nom;
  ReglagesAdmin admin;
  std::string fichier;  // config.json avant ; vide : aucun
  std::string argument;
  bool forcer;
  std::string decision, adresse, erreur;
  Lignes demandes;
  std::string fichierApres;  // « = » : les mêmes octets qu’avant
};

// Without this overload GoogleTest would print the raw bytes of the structure when a case fails.
void PrintTo(const CasDemarrage& c, std::ostream* os) { *os << c.nom; }

// AvecReglages already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DemarrageAdmin : public AvecReglages, public ::testing::WithParamInterface<CasDemarrage> {};

TEST_P(DemarrageAdmin, Decision) {
  const auto& c = GetParam();
  Admin a(c.admin);
  // Must come before chargerConfig, which would otherwise load without these contents. An empty
  // fichier writes nothing, which sets up a first launch.
  if (!c.fichier.empty()) essai::ecrire(env.fichierConfig(), c.fichier);
  ixo::chargerConfig();
  // Le nom annoncé d’avance est celui que la décision vérifie.
  const ixo::Cible annoncee = ixo::cibleAVerifier(c.argument, c.forcer);
  // Recovers the name from the expected host by removing the domain and its dot: "acme." + D loses
  // D.size() + 1 characters and leaves "acme". With no lookup expected, the announced name must be
  // empty too.
  EXPECT_EQ(annoncee.nom, c.demandes.empty() ? "" : c.demandes[0].substr(0, c.demandes[0].size() - D.size() - 1));
  essai::BoucleEssai boucle;
  std::optional<ixo::Cible> cible;
  ixo::decisionDemarrage(c.argument, c.forcer, boucle.port(), [&](ixo::Cible x) { cible = std::move(x); });
  // The decision comes through a callback, so the loop turns until cible is filled, for 20 s at
  // most. The ASSERT that follows prevents an empty cible from being read after a timeout.
  boucle.tournerJusqua([&] { return cible.has_value(); }, 20s);
  ASSERT_TRUE(cible);
  EXPECT_EQ(cible->nom, c.decision);
  EXPECT_EQ(cible->adresse, c.adresse);
  // Vérifiée et acceptée, c’est la page chargée d’avance.
  if (!cible->nom.empty()) {
    // Compared only for an accepted target. After a refusal the decision is empty and there is no
    // page to match with the one announced.
    EXPECT_EQ(annoncee, *cible);
  }
  EXPECT_EQ(ixo::lireConfig().erreur, c.erreur);
  EXPECT_EQ(demandes(), c.demandes);
  const auto apres = essai::lire(env.fichierConfig());
  // "=" with no initial file means that there must still be none, not that an empty one is
  // accepted.
  if (c.fichierApres == "=")
    EXPECT_EQ(apres, c.fichier.empty() ? std::nullopt : std::optional(c.fichier));
  else
    EXPECT_EQ(apres, c.fichierApres);
}

// Deliberately compact, whereas the application writes indented JSON. Even a rewrite with the same
// values changes the bytes, so "=" detects it; "proposee_la_retenue_gagne" shows such a rewrite.
const std::string betaRetenuFichier = R"({"last":"beta","recents":["beta","gamma"]})";
const std::string refusBeta =
    "« beta." + D + " » n’a pas été ouverte : votre entreprise a réglé ixo sur l’instance « acme." + D + " ».";

// Under the lock, each refused argument expects an empty list of lookups: the refusal must come
// before the resolver is asked. An invalid name keeps its own message instead of the lock's, and a
// forced home page with no argument looks up nothing and reports no error.
INSTANTIATE_TEST_SUITE_P(
    Table, DemarrageAdmin,
    ::testing::Values(
        // Proposée : le premier lancement l’ouvre sans rien taper, et elle devient la sienne.
        CasDemarrage{"proposee_premier_lancement", {"acme", false, true}, "", "", false, "acme",
                     "https://acme." + D + "/", "", {"acme." + D},
                     "{\n  \"last\": \"acme\",\n  \"recents\": [\n    \"acme\"\n  ]\n}"},
        CasDemarrage{"proposee_la_retenue_gagne", {"acme", false, true}, betaRetenuFichier, "", false, "beta",
                     "https://beta." + D + "/", "", {"beta." + D},
                     "{\n  \"last\": \"beta\",\n  \"recents\": [\n    \"beta\",\n    \"gamma\"\n  ]\n}"},
        CasDemarrage{"proposee_accueil_force", {"acme", false, true}, "", "", true, "", "", "", {}, "="},
        CasDemarrage{"proposee_un_argument_l_emporte", {"acme", false, true}, "", "beta", false, "beta",
                     "https://beta." + D + "/", "", {"beta." + D},
                     "{\n  \"last\": \"beta\",\n  \"recents\": [\n    \"beta\"\n  ]\n}"},
        // Verrouillée : elle passe avant la retenue, et config.json reste tel que l’utilisateur l’a laissé.
        CasDemarrage{"verrouillee_passe_avant", {"acme", true, true}, betaRetenuFichier, "", false, "acme",
                     "https://acme." + D + "/", "", {"acme." + D}, "="},
        CasDemarrage{"verrouillee_sans_fichier", {"acme", true, true}, "", "", false, "acme", "https://acme." + D + "/",
                     "", {"acme." + D}, "="},
        CasDemarrage{"verrouillee_une_page_de_l_instance", {"acme", true, true}, "", "ixo://acme/dossiers/3", false,
                     "acme", "https://acme." + D + "/dossiers/3", "", {"acme." + D}, "="},
        CasDemarrage{"verrouillee_autre_nom_refuse", {"acme", true, true}, betaRetenuFichier, "beta", false, "", "",
                     refusBeta, {}, "="},
        CasDemarrage{"verrouillee_autre_lien_refuse", {"acme", true, true}, "", "ixo://beta/page", false, "", "",
                     refusBeta, {}, "="},
        CasDemarrage{"verrouillee_autre_adresse_refusee", {"acme", true, true}, "", "https://Beta." + D + "/x", false,
                     "", "", refusBeta, {}, "="},
        // Même l’accueil forcé dit le refus : l’argument n’est pas perdu en silence.
        CasDemarrage{"verrouillee_autre_nom_et_accueil_force", {"acme", true, true}, "", "beta", true, "", "",
                     refusBeta, {}, "="},
        CasDemarrage{"verrouillee_accueil_force", {"acme", true, true}, "", "", true, "", "", "", {}, "="},
        CasDemarrage{"verrouillee_nom_invalide", {"acme", true, true}, "", "ACME!", false, "", "",
                     "Nom invalide : lettres, chiffres et tirets uniquement.", {}, "="}),
    [](const ::testing::TestParamInfo<CasDemarrage>& i) { return std::string(i.param.nom); });

// L’instance de l’entreprise n’a pas à être demandée comme un lien inconnu ; une autre,
// verrouillée, est refusée par la décision et non demandée.
TEST(LienADemander, SelonLAdministrateur) {
  essai::Environnement env;
  {
    Admin a({});
    EXPECT_TRUE(ixo::lienADemander("ixo://acme/page", false));
  }
  {
    // A proposal exempts its own instance from the question and no other: beta is still asked
    // about.
    Admin a({"acme", false, true});
    EXPECT_FALSE(ixo::lienADemander("ixo://acme/page", false));
    EXPECT_TRUE(ixo::lienADemander("ixo://beta/page", false));
  }
  Admin a({"acme", true, true});
  EXPECT_FALSE(ixo::lienADemander("ixo://acme/page", false));
  EXPECT_FALSE(ixo::lienADemander("ixo://beta/page", false));
}

// Les méthodes de l’accueil, par le vrai répartiteur, depuis l’accueil affiché.
class AccueilAdmin : public AvecReglages {
 protected:
  // Appears in the view's state, in accueilActuel and in each message sent. The three must agree,
  // or the dispatcher would treat the message as coming from another home page.
  const std::string jeton = "a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1";

  // Each call builds a new shell, but its closures all write to the fixture's lists, so the record
  // survives from one message to the next. naviguer notes a bare name and ouvrirAdresse a full
  // address, which lets a test tell which of the two was used.
  ixo::Coquille coquille() {
    ixo::Coquille c;
    c.vue.evalJS = [this](const std::string& s) { scripts.push_back(s); };
    c.vue.afficherAccueil = [this] { ouvertures.push_back("accueil"); };
    c.vue.naviguer = [this](const std::string& nom) { ouvertures.push_back(nom); };
    c.vue.ouvrirAdresse = [this](const std::string&, const std::string& adresse) { ouvertures.push_back(adresse); };
    c.vue.accueilActuel = [this](const std::string& j) { return j == jeton; };
    c.vue.etat = [this] { return etat(); };
    c.systeme.boucle = boucle.port();
    c.systeme.aviser = [this](const std::string& titre, const std::string& texte) {
      avis.push_back(titre + " : " + texte);
    };
    return c;
  }
  // Reads surAccueil at each call, so a test can switch between the home page and an instance page
  // by changing that one field.
  ixo::EtatVue etat() const {
    ixo::EtatVue e;
    e.surAccueil = surAccueil;
    e.documentAccueil = surAccueil;
    e.jetonAccueil = jeton;
    e.instance = "acme";
    return e;
  }
  // Un message de l’accueil affiché ; la réponse, une fois la boucle passée.
  void envoyer(int id, const std::string& methode, const std::string& params) {
    ixo::Expediteur e;
    e.origine = ixo::origineDe("about:blank");
    const std::string texte = "{\"id\":" + std::to_string(id) + ",\"method\":\"" + methode +
                              "\",\"params\":" + params + ",\"accueil\":\"" + jeton + "\"}";
    ixo::recevoirMessage(coquille(), etat(), e, texte);
    // The condition is never true, so the loop turns for the full 100 ms. This gives replies time
    // to arrive, and unwanted effects time to show before a test asserts that there were none.
    boucle.tournerJusqua([] { return false; }, 100ms);
  }
  // Builds the exact script expected: reponse(2, false, x) gives
  // window.__ixo&&window.__ixo.res(2,false,x). json is inserted as it stands, so a text must first
  // go through jsonChaine.
  static std::string reponse(int id, bool ok, const std::string& json) {
    return "window.__ixo&&window.__ixo.res(" + std::to_string(id) + (ok ? ",true," : ",false,") + json + ")";
  }

  essai::BoucleEssai boucle;
  bool surAccueil = true;
  Lignes scripts, ouvertures, avis;
};

TEST_F(AccueilAdmin, VerrouilleeNiAutreNiOubliNiRecentes) {
  essai::ecrire(env.fichierConfig(), betaRetenuFichier);
  ixo::chargerConfig();
  Admin a({"acme", true, true});

  envoyer(1, "config", "[]");
  // Blanks and a capital on purpose: the name has to be normalised before it is compared with the
  // lock, and the refusal then names "beta".
  envoyer(2, "ouvrir", "[\"  Beta \"]");
  envoyer(3, "oublier", "[\"acme\"]");
  EXPECT_EQ(scripts,
            (Lignes{reponse(1, true, R"({"last":"acme","recents":null,"admin":{"instance":"acme","verrouillee":true}})"),
                    reponse(2, false, ixo::jsonChaine(refusBeta)),
                    reponse(3, false,
                            ixo::jsonChaine("« acme." + D +
                                            " » ne peut pas être oubliée : votre entreprise a réglé ixo sur cette instance."))}));
  // Rien de vérifié, rien d’ouvert, rien d’écrit.
  EXPECT_EQ(demandes(), Lignes{});
  EXPECT_EQ(ouvertures, Lignes{});
  EXPECT_EQ(essai::lire(env.fichierConfig()), betaRetenuFichier);

  // L’instance verrouillée s’ouvre, sans devenir le choix de l’utilisateur.
  scripts.clear();
  envoyer(4, "ouvrir", "[\"acme\"]");
  // Opening waits for a lookup, which may outlast the 100 ms of envoyer, so the loop turns again
  // until something opens.
  boucle.tournerJusqua([&] { return !ouvertures.empty(); }, 20s);
  EXPECT_EQ(scripts, Lignes{reponse(4, true, "\"acme." + D + "\"")});
  EXPECT_EQ(ouvertures, Lignes{"acme"});
  EXPECT_EQ(demandes(), Lignes{"acme." + D});
  EXPECT_EQ(essai::lire(env.fichierConfig()), betaRetenuFichier);
}

TEST_F(AccueilAdmin, ProposeeSeulementRienNEstRefuse) {
  essai::ecrire(env.fichierConfig(), betaRetenuFichier);
  ixo::chargerConfig();
  Admin a({"acme", false, true});
  envoyer(1, "config", "[]");
  // acme is not among the user's recent names, so forgetting it succeeds and replies with the same
  // settings as before. Under the lock the same request is refused.
  envoyer(2, "oublier", "[\"acme\"]");
  EXPECT_EQ(scripts, (Lignes{reponse(1, true,
                                     R"({"last":"beta","recents":["beta","gamma"],"admin":{"instance":"acme","verrouillee":false}})"),
                             reponse(2, true,
                                     R"({"last":"beta","recents":["beta","gamma"],"admin":{"instance":"acme","verrouillee":false}})")}));
  scripts.clear();
  envoyer(3, "ouvrir", "[\"acme\"]");
  // Once this has opened, acme goes to the head of the recent names, ahead of beta and gamma, and
  // the file is rewritten.
  boucle.tournerJusqua([&] { return !ouvertures.empty(); }, 20s);
  EXPECT_EQ(ouvertures, Lignes{"acme"});
  // Ouverte par l’utilisateur : elle devient la sienne.
  EXPECT_EQ(essai::lire(env.fichierConfig()),
            "{\n  \"last\": \"acme\",\n  \"recents\": [\n    \"acme\",\n    \"beta\",\n    \"gamma\"\n  ]\n}");
}

// Un lien reçu pendant que l’instance verrouillée est affichée : refusé en place, par un avis ;
// sur l’accueil, c’est l’accueil qui le dit. Rien n’est vérifié.
TEST_F(AccueilAdmin, LienVersUneAutreInstanceRefuse) {
  Admin a({"acme", true, true});
  // Makes etat() report an instance page, which is what sends the refusal to aviser rather than to
  // the home page.
  surAccueil = false;
  ixo::ouvrirCible(coquille(), "ixo://beta/page");
  // Checked without turning the loop: the refusal must already have been given when ouvrirCible
  // returns.
  EXPECT_EQ(avis, Lignes{"Lien non ouvert : " + refusBeta});
  EXPECT_EQ(ouvertures, Lignes{});
  surAccueil = true;
  ixo::ouvrirCible(coquille(), "beta");
  EXPECT_EQ(ouvertures, Lignes{"accueil"});
  // The home page receives no text when it is shown; the reason waits in the configuration's
  // erreur field.
  EXPECT_EQ(ixo::lireConfig().erreur, refusBeta);
  // Celui de l’instance verrouillée s’ouvre sans question.
  ouvertures.clear();
  ixo::ouvrirCible(coquille(), "ixo://acme/dossiers");
  boucle.tournerJusqua([&] { return !ouvertures.empty(); }, 20s);
  EXPECT_EQ(ouvertures, Lignes{"https://acme." + D + "/dossiers"});
  // Covers the whole test: of the three links, only the one to acme reached the resolver.
  EXPECT_EQ(demandes(), Lignes{"acme." + D});
}

}  // namespace
