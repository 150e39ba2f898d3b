// Les réglages de l’administrateur sur la plateforme simulée : seules les préférences qu’un
// profil impose à l’identifiant du paquet comptent ; tout écart va au journal du système.
#include "main_darwin/reglages_admin.h"

#include <dlfcn.h>

#include "common/accueil.h"
#include "common/reglages_admin.h"
#include "tests/mac/scenario.h"

namespace {

using namespace scenario;
using ixo::ReglagesAdmin;
using Lignes = std::vector<std::string>;

// The cases store their preferences under this identifier and expect it in the log prefix. A value
// stored under another identifier must have no effect, as the "autre_application" case checks.
const std::string paquet = "example.ixo.bureau";

// Builds the whole expected log line, prefix included. Comparisons are exact, so a change of
// wording in the program must be carried over here.
std::string ligne(const std::string& texte) {
  return "réglages d’administrateur (profil de " + paquet + ") : " + texte;
}

// The settings live in one place shared by the whole process. This fixture empties them before
// each test and puts the earlier ones back, so that a lock left by one test can't alter the next.
class ReglagesAdminMac : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    // The call returns the settings it replaces, and they are kept for TearDown.
    anciens_ = ixo::poserReglagesAdmin({});
  }
  void TearDown() override {
    ixo::poserReglagesAdmin(anciens_);
    Scenario::TearDown();
  }
  // Lus comme au démarrage ; rend ce qui a été posé.
  ReglagesAdmin lireAdmin(const char* chemin = ixo::cheminCoreFoundation) {
    // Loading returns nothing useful here: it stores its result in the shared settings, which the
    // next line copies out. The path is a parameter so that a test can name a library that can't
    // be opened.
    ixo::chargerReglagesAdmin(chemin);
    return *ixo::reglagesAdmin();
  }

 private:
  ReglagesAdmin anciens_;
};

TEST_F(ReglagesAdminMac, ImposeesParUnProfilPrises) {
  sim::poserPreference(paquet, "instance", std::string("https://Acme.ixo.example/"), true);
  sim::poserPreference(paquet, "verrouillee", true, true);
  // False is the telling value here, since an absent "proposerInstallation" gives true, as
  // "seule_l_instance_imposee" shows.
  sim::poserPreference(paquet, "proposerInstallation", false, true);
  EXPECT_EQ(lireAdmin(), (ReglagesAdmin{"acme", true, false}));
  EXPECT_EQ(sim::messagesNSLog(), Lignes{});
  // Tout ce qui a été créé ou copié est rendu.
  EXPECT_EQ(sim::objetsCFVivants(), 0);
  // Le domaine est celui du paquet ; chaque clé demandée imposée, puis lue.
  auto lignes = sim::lignes();
  // The dlopen line cuts the log in two: what comes before it finds the bundle identifier, what
  // follows reads the preferences.
  const auto debut = std::find(lignes.begin(), lignes.end(), "dlopen \"" + std::string(ixo::cheminCoreFoundation) + "\", 9");
  // Must stop the test on failure: the code below uses debut + 1, which is undefined when debut is
  // the end.
  ASSERT_NE(debut, lignes.end());
  EXPECT_EQ(std::vector<std::string>(lignes.begin(), debut),
            (Lignes{"+[NSBundle mainBundle]", "-[NSBundle bundleIdentifier]", "-[NSString UTF8String]"}));
  // Drops the dlopen line as well, hence the + 1. It comes after the check of the first half
  // because erasing invalidates debut.
  lignes.erase(lignes.begin(), debut + 1);
  const std::string a = "\"" + paquet + "\"";
  // The order is part of the contract. For each key: create its string, ask whether it is forced,
  // copy the value, check its type, read it, then release value and key. The type is compared with
  // boolean first, and with string only if that fails. The application string is created once and
  // released last, because all three keys use it.
  EXPECT_EQ(lignes, (Lignes{
                        "CFStringCreateWithCString NULL, " + a + ", kCFStringEncodingUTF8",
                        "CFStringCreateWithCString NULL, \"instance\", kCFStringEncodingUTF8",
                        "CFPreferencesAppValueIsForced \"instance\", " + a,
                        "CFPreferencesCopyAppValue \"instance\", " + a,
                        "CFGetTypeID <CFString \"https://Acme.ixo.example/\">",
                        "CFBooleanGetTypeID",
                        "CFStringGetTypeID",
                        "CFStringGetCString <CFString \"https://Acme.ixo.example/\">, 4096, kCFStringEncodingUTF8",
                        "CFRelease <CFString \"https://Acme.ixo.example/\">",
                        "CFRelease <CFString \"instance\">",
                        "CFStringCreateWithCString NULL, \"verrouillee\", kCFStringEncodingUTF8",
                        "CFPreferencesAppValueIsForced \"verrouillee\", " + a,
                        "CFPreferencesCopyAppValue \"verrouillee\", " + a,
                        "CFGetTypeID kCFBooleanTrue",
                        "CFBooleanGetTypeID",
                        "CFBooleanGetValue kCFBooleanTrue",
                        "CFRelease kCFBooleanTrue",
                        "CFRelease <CFString \"verrouillee\">",
                        "CFStringCreateWithCString NULL, \"proposerInstallation\", kCFStringEncodingUTF8",
                        "CFPreferencesAppValueIsForced \"proposerInstallation\", " + a,
                        "CFPreferencesCopyAppValue \"proposerInstallation\", " + a,
                        "CFGetTypeID kCFBooleanFalse",
                        "CFBooleanGetTypeID",
                        "CFBooleanGetValue kCFBooleanFalse",
                        "CFRelease kCFBooleanFalse",
                        "CFRelease <CFString \"proposerInstallation\">",
                        "CFRelease <CFString " + a + ">",
                    }));
}

// One row of the table. Each tuple holds the application, the key, the value and whether a profile
// forces it. The log lines are compared in order, and an empty list means that nothing may be
// logged.
struct CasPreference {
  const char* nom;
  std::vector<std::tuple<std::string, std::string, sim::ValeurPreference, bool>> preferences;  // application, clé
  ReglagesAdmin attendus;
  Lignes journal;
};

// GoogleTest finds this function by the type of its argument, so it must stay in the same
// namespace as the struct. Without it, a failure would show the raw bytes of the row.
void PrintTo(const CasPreference& c, std::ostream* os) { *os << c.nom; }

class PreferencesAdmin : public ReglagesAdminMac, public ::testing::WithParamInterface<CasPreference> {};

// Each row is checked on three sides: the settings kept, the exact log, and no CoreFoundation
// object left alive, including on the paths that refuse a value.
TEST_P(PreferencesAdmin, TrieesCommeLaRegleLeVeut) {
  const auto& c = GetParam();
  for (const auto& [application, cle, valeur, imposee] : c.preferences)
    sim::poserPreference(application, cle, valeur, imposee);
  EXPECT_EQ(lireAdmin(), c.attendus);
  EXPECT_EQ(sim::messagesNSLog(), c.journal);
  EXPECT_EQ(sim::objetsCFVivants(), 0);
}

// Each key is judged on its own, so a refused lock leaves a valid instance in place: {"acme",
// false, true}. Types aren't converted: the number 0 isn't false and the text "oui" isn't true.
// The 5000 letters exceed the 4096-byte buffer seen in the call list above. Row names become test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PreferencesAdmin,
    ::testing::Values(
        CasPreference{"aucune", {}, {}, {}},
        // Posées par l’utilisateur (« defaults write ») : rien de l’administrateur.
        CasPreference{"non_imposees",
                      {{paquet, "instance", std::string("beta"), false}, {paquet, "verrouillee", true, false}},
                      {},
                      {ligne("« instance » n’est pas imposée par un profil, ignorée"),
                       ligne("« verrouillee » n’est pas imposée par un profil, ignorée")}},
        CasPreference{"seule_l_instance_imposee",
                      {{paquet, "instance", std::string("acme"), true}, {paquet, "verrouillee", true, false}},
                      {"acme", false, true},
                      {ligne("« verrouillee » n’est pas imposée par un profil, ignorée")}},
        CasPreference{"autre_application", {{"fr.autre.application", "instance", std::string("acme"), true}}, {}, {}},
        CasPreference{"mauvaises_sortes",
                      {{paquet, "instance", sim::NombrePreference{3}, true},
                       {paquet, "verrouillee", std::string("oui"), true},
                       {paquet, "proposerInstallation", sim::NombrePreference{0}, true}},
                      {},
                      {ligne("« instance » doit être un texte, ignorée"),
                       ligne("« verrouillee » doit valoir vrai ou faux, ignorée"),
                       ligne("« proposerInstallation » doit valoir vrai ou faux, ignorée")}},
        CasPreference{"verrou_sans_instance", {{paquet, "verrouillee", true, true}}, {},
                      {ligne("« verrouillee » sans instance valide, ignorée")}},
        // Un « % » venu du profil n’est jamais lu comme un format.
        CasPreference{"instance_avec_pourcent", {{paquet, "instance", std::string("%@%n%s"), true}}, {},
                      {ligne("« instance » « %@%n%s » refusée (Nom invalide : lettres, chiffres et tirets uniquement.)")}},
        CasPreference{"instance_trop_longue", {{paquet, "instance", std::string(5000, 'a'), true}}, {},
                      {ligne("« instance » trop longue, ignorée")}}),
    [](const ::testing::TestParamInfo<CasPreference>& i) { return std::string(i.param.nom); });

// Hors d’un paquet, pas de domaine de préférences gérées : rien n’est lu, pas même chargé.
TEST_F(ReglagesAdminMac, SansIdentifiantDePaquetRien) {
  sim::identifiantPaquet(std::nullopt);
  // A forced and valid value is stored all the same; otherwise the empty result would prove
  // nothing.
  sim::poserPreference(paquet, "instance", std::string("acme"), true);
  EXPECT_EQ(lireAdmin(), ReglagesAdmin{});
  EXPECT_TRUE(sim::journal("dlopen").empty());
  EXPECT_EQ(sim::messagesNSLog(), Lignes{});
}

TEST_F(ReglagesAdminMac, SansCoreFoundationUneLigne) {
  sim::poserPreference(paquet, "instance", std::string("acme"), true);
  // The failure is reported once for the whole load, not once per key, and the settings keep their
  // default values.
  EXPECT_EQ(lireAdmin("/chemin/absent/CoreFoundation"), ReglagesAdmin{});
  EXPECT_EQ(sim::messagesNSLog(), Lignes{ligne("CoreFoundation introuvable, réglages non lus")});
  // Le texte passe en argument de « %@ », jamais en format.
  const auto appels = sim::journal("NSLog");
  ASSERT_EQ(appels.size(), 1u);
  EXPECT_EQ(appels[0].arguments[0], "\"%@\"");
}

}  // namespace

// CoreFoundation simulé tel que sa documentation le dit, pris par dlsym comme la coquille.
class CoreFoundationSimule : public ::testing::Test {
 protected:
  void SetUp() override {
    // This fixture doesn't derive from Scenario, so it resets the simulator itself; the counts of
    // live objects below rely on starting from zero.
    sim::reinitialiser();
    b_ = dlopen(ixo::cheminCoreFoundation, RTLD_LAZY | RTLD_GLOBAL);
    ASSERT_TRUE(b_);
  }
  template <class F>
  F prendre(const char* nom) {
    // dlsym returns an untyped pointer, so F must match the C signature exactly: nothing checks
    // it. The next line uses EXPECT because ASSERT is only allowed in functions returning void.
    auto f = reinterpret_cast<F>(dlsym(b_, nom));
    EXPECT_TRUE(f) << nom;
    return f;
  }
  static constexpr std::uint32_t utf8 = 0x08000100;
  void* b_ = nullptr;
};

TEST_F(CoreFoundationSimule, ChainesEtReglesDeSesPages) {
  const auto creer = prendre<const void* (*)(const void*, const char*, std::uint32_t)>("CFStringCreateWithCString");
  const auto lireChaine = prendre<unsigned char (*)(const void*, char*, long, std::uint32_t)>("CFStringGetCString");
  const auto liberer = prendre<void (*)(const void*)>("CFRelease");
  // « NULL if there was a problem creating the object » : un texte qui n’est pas de l’UTF-8.
  EXPECT_EQ(creer(nullptr, "a\xff", utf8), nullptr);
  const void* s = creer(nullptr, "acme", utf8);
  ASSERT_TRUE(s);
  // "acme" needs 4 bytes plus the NUL: petit is one byte short, juste fits exactly.
  char petit[4], juste[5];
  // Le tampon doit tenir le texte et son NUL : « Toby » en demande 5.
  EXPECT_FALSE(lireChaine(s, petit, sizeof petit, utf8));
  EXPECT_TRUE(lireChaine(s, juste, sizeof juste, utf8));
  EXPECT_STREQ(juste, "acme");
  // The one live object is s: the refused text above created nothing.
  EXPECT_EQ(sim::objetsCFVivants(), 1);
  liberer(s);
  EXPECT_EQ(sim::objetsCFVivants(), 0);
  // « If cf is NULL, this will cause a runtime error and your application will crash. »
  EXPECT_DEATH(liberer(nullptr), "CFRelease : objet NULL");
  // The death checks run in a child process, so the state of the simulator in this one doesn't
  // change.
  EXPECT_DEATH(liberer(s), "CFRelease : objet inconnu ou déjà rendu");
  EXPECT_DEATH(creer(nullptr, "acme", 0x0600), "seul kCFStringEncodingUTF8");
}

TEST_F(CoreFoundationSimule, PreferencesImposeesOuNon) {
  const auto creer = prendre<const void* (*)(const void*, const char*, std::uint32_t)>("CFStringCreateWithCString");
  const auto copier = prendre<const void* (*)(const void*, const void*)>("CFPreferencesCopyAppValue");
  const auto imposee = prendre<unsigned char (*)(const void*, const void*)>("CFPreferencesAppValueIsForced");
  const auto liberer = prendre<void (*)(const void*)>("CFRelease");
  // The same value is stored unforced first, then forced further down. Copying returns it even
  // when unforced, so only the separate question about forcing tells a profile from a user's
  // choice.
  sim::poserPreference(paquet, "instance", std::string("acme"), false);
  const void* app = creer(nullptr, paquet.c_str(), utf8);
  const void* cle = creer(nullptr, "instance", utf8);
  const void* absente = creer(nullptr, "absente", utf8);
  EXPECT_FALSE(imposee(cle, app));
  EXPECT_FALSE(imposee(absente, app));
  EXPECT_EQ(copier(absente, app), nullptr);
  const void* v = copier(cle, app);
  ASSERT_TRUE(v);
  // A copied value belongs to the caller, who must release it. The absent key gave NULL, so there
  // is nothing to release for it.
  liberer(v);
  sim::poserPreference(paquet, "instance", std::string("acme"), true);
  EXPECT_TRUE(imposee(cle, app));
  // « Do not pass NULL » pour l’application.
  EXPECT_DEATH(copier(cle, nullptr), "CFPreferencesCopyAppValue : objet NULL");
  for (const void* o : {app, cle, absente}) liberer(o);
  EXPECT_EQ(sim::objetsCFVivants(), 0);
}

TEST_F(CoreFoundationSimule, NSLogComposeSonFormat) {
  using FonctionNSLog = void (*)(ixo::id, ...);
  const auto nsLog = reinterpret_cast<FonctionNSLog>(dlsym(RTLD_DEFAULT, "NSLog"));
  ASSERT_TRUE(nsLog);
  // Opened before the first object is made and drained last, so that anything autoreleased in
  // between outlives the calls that use it.
  id reserve = msg<id>(ixo::classe("NSAutoreleasePool"), "new");
  nsLog(ixo::nsStr("%@ : 100 %%"), ixo::nsStr("ixo"));
  EXPECT_EQ(sim::messagesNSLog(), Lignes{"ixo : 100 %"});
  // A format the simulator doesn't know stops the process instead of producing a wrong line.
  EXPECT_DEATH(nsLog(ixo::nsStr("%d"), 3), "spécification « %d » non simulée");
  msg<void>(reserve, "drain");
}

// Le programme lancé avec des réglages imposés par un profil.
class LancementAdmin : public ReglagesAdminMac {
 protected:
  // Ce que la vue principale charge, dans l’ordre ; « accueil » pour la page rendue (son jeton
  // mis à part) avec ce verrou.
  static std::vector<std::string> chargements(const std::string& verrou) {
    // Filters the log by selector and keeps its order. A page that differs from the expected home
    // page is kept as its raw call text, so the comparison fails and shows what was loaded.
    std::vector<std::string> choisies;
    for (auto& e : sim::journal())
      if (e.selecteur == "loadHTMLString:baseURL:")
        choisies.push_back(estAccueil(e.arguments[0], ixo::pageAccueil(ixo::raccourciMac, verrou)) ? "accueil" : e.texte());
      else if (e.selecteur == "loadRequest:")
        choisies.push_back(e.texte());
    return choisies;
  }
  // To be called before lancer(), since the settings are read at startup. Both keys are needed: a
  // lock without a valid instance is ignored.
  void verrouiller() {
    sim::poserPreference(paquet, "instance", std::string("acme"), true);
    sim::poserPreference(paquet, "verrouillee", true, true);
  }
  // Written on one line on purpose. The program saves an indented form, so finding this exact text
  // again shows that the file wasn't rewritten, even with the same content.
  const std::string betaRetenue = R"({"last":"beta","recents":["beta"]})";
};

TEST_F(LancementAdmin, VerrouilleeOuverteALaPlaceDeLaRetenueSansRienEcrire) {
  verrouiller();
  ecrire(fichierConfig(), betaRetenue);
  // Both instances exist, so opening acme is the effect of the lock and not of beta being missing.
  existants_ = {"acme.ixo.example", "beta.ixo.example"};
  ASSERT_EQ(lancer(), EXIT_SUCCESS);
  EXPECT_EQ(chargements("acme"), Lignes{"-[WKWebView loadRequest:] <NSURLRequest https://acme.ixo.example/>"});
  EXPECT_EQ(requetes_, 1);
  EXPECT_EQ(lire(fichierConfig()), betaRetenue);
  // L’accueil rendu nomme l’instance verrouillée : « Changer d’instance » n’en offre pas d’autre.
  EXPECT_EQ(ixo::htmlAccueil, ixo::pageAccueil(ixo::raccourciMac, "acme"));
  // Shows that the lock does change the page; without this, the equality above would prove little.
  EXPECT_NE(ixo::htmlAccueil, ixo::pageAccueil(ixo::raccourciMac));
}

TEST_F(LancementAdmin, VerrouilleeUnAutreNomRefuseSurLAccueil) {
  verrouiller();
  existants_ = {"acme.ixo.example", "beta.ixo.example"};
  ASSERT_EQ(lancer({"ixo://beta/page"}), EXIT_SUCCESS);
  EXPECT_EQ(chargements("acme"), Lignes{"accueil"});
  // The refusal is decided from the settings alone, before any request is sent.
  EXPECT_EQ(requetes_, 0);
  EXPECT_EQ(ixo::lireConfig().erreur,
            "« beta.ixo.example » n’a pas été ouverte : votre entreprise a réglé ixo sur l’instance « acme.ixo.example ».");
  // Rien n’est demandé à l’utilisateur : le refus ne se discute pas.
  EXPECT_TRUE(sim::alertesMontrees().empty());
}

TEST_F(LancementAdmin, ProposeePremierLancementSansRienTaper) {
  // Without "verrouillee" the instance is only a suggestion. It is opened when nothing is
  // remembered, then saved like a user's choice, whereas a locked one leaves the file untouched.
  sim::poserPreference(paquet, "instance", std::string("acme"), true);
  existants_ = {"acme.ixo.example"};
  ASSERT_EQ(lancer(), EXIT_SUCCESS);
  EXPECT_EQ(chargements(""), Lignes{"-[WKWebView loadRequest:] <NSURLRequest https://acme.ixo.example/>"});
  EXPECT_EQ(lire(fichierConfig()), "{\n  \"last\": \"acme\",\n  \"recents\": [\n    \"acme\"\n  ]\n}");
  EXPECT_EQ(ixo::htmlAccueil, ixo::pageAccueil(ixo::raccourciMac));
}

// Lancé depuis Téléchargements : l’offre d’installation vient, sauf si l’administrateur n’en veut pas.
TEST_F(LancementAdmin, OffreDInstallationSelonLeProfil) {
  ecrire(maison_ / "Téléchargements/ixo.app/Contents/MacOS/ixo", "binaire");
  sim::cheminPaquet((maison_ / "Téléchargements/ixo.app").string());
  sim::reponses().alertes = {1001};  // « Plus tard »
  ASSERT_EQ(lancer(), EXIT_SUCCESS);
  ASSERT_EQ(sim::alertesMontrees().size(), 1u);
  EXPECT_EQ(sim::alertesMontrees()[0].message, "Installer ixo dans le dossier Applications ?");

  // The refusal marker must be gone before the second launch, or the missing offer could come from
  // it rather than from the profile.
  std::filesystem::remove(dossierAppli() / "ne-pas-installer");
  // Clears the alerts of the first launch, but also the simulated bundle, so its identifier and
  // path are set again before the preference is stored.
  sim::reinitialiser();
  sim::identifiantPaquet(paquet);
  sim::cheminPaquet((maison_ / "Téléchargements/ixo.app").string());
  sim::poserPreference(paquet, "proposerInstallation", false, true);
  ASSERT_EQ(lancer(), EXIT_SUCCESS);
  EXPECT_TRUE(sim::alertesMontrees().empty());
  // An offer withheld by the profile isn't recorded as a refusal by the user.
  EXPECT_FALSE(std::filesystem::exists(dossierAppli() / "ne-pas-installer"));
}
