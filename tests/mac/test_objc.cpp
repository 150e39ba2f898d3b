// Le pont de la coquille vers le runtime, sur la plateforme simulée.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "main_darwin/chemins.h"
#include "main_darwin/objc.h"
#include "tests/mac/plateforme/banc.h"

namespace {

using ixo::BOOL;
using ixo::id;
using ixo::msg;
using ixo::nil;
using ixo::NSInteger;
using ixo::NSUInteger;

// Turns a pointer held by the shell into the handle type that the sim:: inspectors take. The tests
// go the other way with reinterpret_cast.
sim::id s(id p) { return sim::objet(p); }

// La coquille et la plateforme voient les mêmes types, pour chaque architecture : BOOL
// est un octet signé sur x86-64, le bool du C++ sur arm64, comme chez Apple.
static_assert(std::is_same_v<BOOL, sim::BOOL>);
#if defined(__aarch64__)
static_assert(std::is_same_v<BOOL, bool>);
#elif defined(__x86_64__)
static_assert(std::is_same_v<BOOL, signed char>);
#endif
// Rectangles cross the bridge by value, so a difference in size or alignment between the two
// declarations would corrupt the arguments of calls such as initWithFrame:configuration:.
static_assert(sizeof(ixo::NSRect) == sizeof(sim::CGRect) && alignof(ixo::NSRect) == alignof(sim::CGRect));
static_assert(sizeof(NSInteger) == sizeof(sim::NSInteger) && sizeof(id) == sizeof(void*));

// Gives each test a loaded runtime, a reset platform and a pool that holds autoreleased objects
// until the end of the test.
class Pont : public ::testing::Test {
 protected:
  void SetUp() override {
    // A truthy result carries an error. The runtime is loaded first because everything below goes
    // through it.
    ASSERT_FALSE(ixo::chargerRuntime());
    sim::reinitialiser();
    reserve_ = msg<id>(ixo::classe("NSAutoreleasePool"), "new");
    // Emptied last, since creating the pool is itself a message. RepondNEnvoieRienANil expects an
    // empty journal and ChaqueSorteDArgumentArriveIntacte compares the whole of it.
    sim::viderJournal();
  }
  void TearDown() override { msg<void>(reserve_, "drain"); }

  id reserve_ = nil;
};

TEST_F(Pont, SelEnregistreChaqueNomUneFois) {
  ixo::SEL a = ixo::sel("selecteurDuTest:");
  ixo::SEL b = ixo::sel("selecteurDuTest:");
  ixo::SEL c = ixo::sel("autreSelecteurDuTest:");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Two lookups of the same name count as one registration: the second is answered from
  // ixo::selecteurs without asking the runtime again.
  EXPECT_EQ(sim::enregistrements("selecteurDuTest:"), 1);
  EXPECT_STREQ(sim::sel_getName(reinterpret_cast<sim::SEL>(a)), "selecteurDuTest:");
  // The map is shared and guarded by this mutex. It is taken only after the last call to ixo::sel,
  // which locks it itself when it registers a new name.
  std::lock_guard verrou(ixo::verrouSel);
  EXPECT_EQ(ixo::selecteurs.at("selecteurDuTest:"), a);
}

TEST_F(Pont, SelEnregistreSousVerrouSel) {
  // Le runtime est appelé verrou tenu : un autre fil ne peut pas le prendre à ce moment.
  std::vector<bool> libre;
  sim::surSelecteur([&](const char*) {
    // The attempt is made on another thread because calling try_lock on a standard mutex the
    // current thread already owns is undefined. The join makes sure the result is stored before
    // the hook returns.
    std::thread([&] {
      bool pris = ixo::verrouSel.try_lock();
      // If the lock was free, it is given back at once, so a regression shows up as true in libre
      // instead of a blocked test.
      if (pris) ixo::verrouSel.unlock();
      libre.push_back(pris);
    }).join();
  });
  ixo::sel("nomNeufSousVerrou");
  // The name is now known, so the hook does not run again and libre keeps a single entry.
  ixo::sel("nomNeufSousVerrou");
  // The hook captures libre by reference and must be removed before that local disappears.
  sim::surSelecteur(nullptr);
  EXPECT_EQ(libre, std::vector<bool>{false});
}

TEST_F(Pont, TexteDe) {
  EXPECT_EQ(ixo::texteDe(nil), "");
  // A string that cannot be converted gives empty text, just like nil, so callers get a valid
  // std::string in both cases.
  EXPECT_EQ(ixo::texteDe(reinterpret_cast<id>(sim::chaineNonConvertible())), "");
  const std::string textes[] = {"", "ixo", "l’instance « acme » ✓", std::string(1000, 'x')};
  for (const auto& t : textes) EXPECT_EQ(ixo::texteDe(ixo::nsStr(t)), t);
  // Un NUL coupe le texte en entrant dans Objective-C.
  EXPECT_EQ(ixo::texteDe(ixo::nsStr(std::string("avant\0après", 12))), "avant");
}

TEST_F(Pont, NsStrRefuseLUtf8Invalide) {
  // In order: a byte that UTF-8 never uses, a sequence cut after its lead byte, an overlong form
  // of the slash, an encoded surrogate (U+D800) and a code point beyond U+10FFFF (U+110000).
  const std::string invalides[] = {"\xff", "a\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80"};
  for (const auto& t : invalides) EXPECT_EQ(ixo::nsStr(t), nil) << t;
}

TEST_F(Pont, LeTexteCopieSurvitALaReserve) {
  // This nested pool becomes the current one, so the string made next is released when it drains,
  // well before the fixture's pool.
  id interne = msg<id>(ixo::classe("NSAutoreleasePool"), "new");
  id chaine = ixo::nsStr("texte qui doit survivre");
  // The copy has to be taken before the drain, because the characters belong to the NSString.
  std::string copie = ixo::texteDe(chaine);
  msg<void>(interne, "drain");
  EXPECT_FALSE(sim::vivant(chaine));  // ses octets sont rendus : seule la copie reste
  EXPECT_EQ(copie, "texte qui doit survivre");
}

TEST_F(Pont, RepondNEnvoieRienANil) {
  EXPECT_FALSE(ixo::repond(nil, "title"));
  EXPECT_TRUE(sim::journal().empty());
  id chaine = ixo::nsStr("x");
  EXPECT_TRUE(ixo::repond(chaine, "UTF8String"));
  EXPECT_FALSE(ixo::repond(chaine, "title"));
  auto questions = sim::journal("respondsToSelector:");
  // Three calls to repond but two questions in the journal: the one on nil was answered without
  // sending anything.
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0].texte(), "-[NSString respondsToSelector:] @selector(UTF8String)");
}

TEST_F(Pont, RepondSuitLesMethodesDuSysteme) {
  id preferences = msg<id>(msg<id>(ixo::classe("WKWebViewConfiguration"), "new"), "preferences");
  EXPECT_TRUE(ixo::repond(preferences, "setElementFullscreenEnabled:"));
  // The method is withdrawn while the same object stays alive, so the second answer shows that
  // repond asks the runtime each time and does not remember an earlier yes.
  sim::retirerMethode("WKPreferences", "setElementFullscreenEnabled:");
  EXPECT_FALSE(ixo::repond(preferences, "setElementFullscreenEnabled:"));
}

// Text is accepted or refused as it stands, never repaired: "été" written raw in the path gives
// nil, while its percent-encoded form passes. An accepted address comes back unchanged, so the
// capitals of ACME remain, and the host loses the port and the IPv6 brackets. Empty text is
// accepted and has neither host nor scheme.
TEST_F(Pont, NsURL) {
  struct Cas {
    std::string texte;
    bool acceptee;
    std::string hote;
    std::string schema;
  } cas[] = {
      {"https://acme.ixo.example/", true, "acme.ixo.example", "https"},
      {"https://ACME.ixo.example:8443/a/b?q=1#f", true, "ACME.ixo.example", "https"},
      {"mailto:jean@exemple.fr", true, "", "mailto"},
      {"https://[::1]:80/", true, "::1", "https"},
      {"https://a.b/%C3%A9t%C3%A9", true, "a.b", "https"},
      {"", true, "", ""},
      {"https://a b.example/", false, "", ""},
      {"https://a.example/un chemin", false, "", ""},
      {"https://a.example/été", false, "", ""},
      {"https://a.example/<x>", false, "", ""},
      {"https://a.example/%zz", false, "", ""},
      {"https://a.example/%4", false, "", ""},
      {"https://a.example/#a#b", false, "", ""},
      {"https://a.example:80x/", false, "", ""},
      {"1https://a.example/", false, "", ""},
      {"https://a.example/{}|^`\\", false, "", ""},
  };
  for (const auto& c : cas) {
    id u = ixo::nsURL(c.texte);
    ASSERT_EQ(u != nil, c.acceptee) << c.texte;
    // A refused address was expected to be nil and has no parts to read.
    if (!u) continue;
    EXPECT_EQ(ixo::texteDe(msg<id>(u, "absoluteString")), c.texte);
    EXPECT_EQ(ixo::texteDe(msg<id>(u, "host")), c.hote) << c.texte;
    EXPECT_EQ(ixo::texteDe(msg<id>(u, "scheme")), c.schema) << c.texte;
  }
}

TEST_F(Pont, ChaqueSorteDArgumentArriveIntacte) {
  // The four coordinates differ from one another, so a swapped or shifted slot shows. The
  // fractions 1.5, -2.25 and 840.125 are exact in binary, which allows strict equality and a
  // predictable text in the journal.
  id fenetre = msg<id>(msg<id>(ixo::classe("NSWindow"), "alloc"), "initWithContentRect:styleMask:backing:defer:",
                       ixo::NSRect{{1.5, -2.25}, {1280, 840.125}}, NSUInteger{15}, NSUInteger{2}, ixo::NO);
  msg<void>(fenetre, "setMinSize:", ixo::NSSize{820, 600});
  msg<void>(fenetre, "setReleasedWhenClosed:", ixo::NO);
  id config = msg<id>(ixo::classe("WKWebViewConfiguration"), "new");
  id vue = msg<id>(msg<id>(ixo::classe("WKWebView"), "alloc"), "initWithFrame:configuration:",
                   ixo::NSRect{{0, 0}, {3, 4}}, config);
  msg<void>(vue, "setAllowsBackForwardNavigationGestures:", ixo::YES);
  msg<void>(vue, "setPageZoom:", 1.25);
  msg<void>(fenetre, "setContentView:", vue);
  // L’ordre d’évaluation des arguments varie d’un compilateur à l’autre : un envoi par
  // instruction quand l’ordre du journal compte.
  id source = ixo::nsStr("1");
  // A negative integer checks that the sign survives the passage through the argument registers.
  id script = msg<id>(msg<id>(ixo::classe("WKUserScript"), "alloc"), "initWithSource:injectionTime:forMainFrameOnly:",
                      source, NSInteger{-7}, ixo::YES);

  // These checks read what the platform stored from the arguments, apart from how the journal
  // prints them.
  auto* f = sim::comme<sim::Fenetre>(s(fenetre));
  EXPECT_EQ(f->contenu.origin.x, 1.5);
  EXPECT_EQ(f->contenu.origin.y, -2.25);
  EXPECT_EQ(f->contenu.size.width, 1280);
  EXPECT_EQ(f->contenu.size.height, 840.125);
  EXPECT_EQ(f->style, 15u);
  EXPECT_EQ(f->stockage, 2u);
  EXPECT_EQ(f->tailleMin.width, 820);
  EXPECT_EQ(f->tailleMin.height, 600);
  EXPECT_EQ(sim::comme<sim::ScriptUtilisateur>(s(script))->moment, -7);
  const std::vector<std::string> attendues = {
      "+[NSWindow alloc]",
      "-[NSWindow initWithContentRect:styleMask:backing:defer:] {{1.5, -2.25}, {1280, 840.125}}, 15, 2, NO",
      "-[NSWindow setMinSize:] {820, 600}",
      "-[NSWindow setReleasedWhenClosed:] NO",
      "+[WKWebViewConfiguration new]",
      "+[WKWebView alloc]",
      "-[WKWebView initWithFrame:configuration:] {{0, 0}, {3, 4}}, <WKWebViewConfiguration#" +
          std::to_string(sim::comme<sim::Configuration>(s(config))->numero) + ">",
      "-[WKWebView setAllowsBackForwardNavigationGestures:] YES",
      "-[WKWebView setPageZoom:] 1.25",
      "-[NSWindow setContentView:] " + sim::decrire(s(vue)),
      "+[NSString stringWithUTF8String:] \"1\"",
      "+[WKUserScript alloc]",
      "-[WKUserScript initWithSource:injectionTime:forMainFrameOnly:] \"1\", -7, YES",
  };
  // Compared before the calls below, which would add their own lines. The full list also rules out
  // any extra message sent by the bridge.
  EXPECT_EQ(sim::lignes(), attendues);

  // Résultats : double, objet, BOOL exact, entiers signé et non signé, octets.
  EXPECT_EQ(msg<double>(vue, "pageZoom"), 1.25);
  EXPECT_EQ(msg<id>(fenetre, "contentView"), vue);
  id application = msg<id>(ixo::classe("NSApplication"), "sharedApplication");
  // One accepted value and one refused value bring both BOOL results back through the same call.
  EXPECT_EQ(msg<BOOL>(application, "setActivationPolicy:", NSInteger{0}), ixo::YES);
  EXPECT_EQ(msg<BOOL>(application, "setActivationPolicy:", NSInteger{7}), ixo::NO);
  EXPECT_TRUE(ixo::vrai(ixo::nsStr("a"), "isEqualToString:", ixo::nsStr("a")));
  EXPECT_FALSE(ixo::vrai(ixo::nsStr("a"), "isEqualToString:", ixo::nsStr("b")));
  // The high bits matter: a result cut to 32 bits would come back as 0x20000 and fail the
  // comparison.
  sim::reponses().modificateurs = 0xffff000000020000ul;
  EXPECT_EQ(msg<NSUInteger>(ixo::classe("NSEvent"), "modifierFlags"), 0xffff000000020000ul);
  id erreur = reinterpret_cast<id>(sim::erreur(-999, "annulé"));
  EXPECT_EQ(msg<NSInteger>(erreur, "code"), -999);
  EXPECT_STREQ(msg<const char*>(ixo::nsStr("octets"), "UTF8String"), "octets");
}

TEST_F(Pont, ArgumentsDeSortie) {
  // The process number keeps test runs going on at the same time out of each other's folder.
  auto dossier = std::filesystem::temp_directory_path() / ("ixo-pont-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dossier);
  const auto fichier = dossier / "vieux.app";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // moved.
  std::ofstream(fichier) << "x";
  // Sends the simulated trash into the test folder, where the result can be checked and removed
  // with the rest.
  sim::corbeille((dossier / "Corbeille").string());
  id gestionnaire = msg<id>(ixo::classe("NSFileManager"), "defaultManager");
  id url = msg<id>(ixo::classe("NSURL"), "fileURLWithPath:", ixo::nsStr(fichier.string()));
  // The null pointers are cast because msg takes its argument types from the call, and a bare
  // nullptr has a type of its own instead of id*.
  EXPECT_TRUE(ixo::vrai(gestionnaire, "trashItemAtURL:resultingItemURL:error:", url, static_cast<id*>(nullptr),
                        static_cast<id*>(nullptr)));
  EXPECT_FALSE(std::filesystem::exists(fichier));
  EXPECT_TRUE(std::filesystem::exists(dossier / "Corbeille" / "vieux.app"));
  id erreur = nil;
  // The same URL now fails because the file has already moved. This time the address of a local is
  // passed, to see the callee write its error through it.
  EXPECT_FALSE(ixo::vrai(gestionnaire, "trashItemAtURL:resultingItemURL:error:", url, static_cast<id*>(nullptr),
                         &erreur));
  EXPECT_NE(erreur, nil);
  std::filesystem::remove_all(dossier);
}

TEST_F(Pont, AppelDeBlocParSaFonctionInvoke) {
  sim::Bloc<NSInteger> decision;
  sim::Bloc<BOOL> confirmation;
  sim::Bloc<sim::id> fin;
  sim::Bloc<> simple;
  ixo::appelerBloc(reinterpret_cast<id>(decision.poignee()), NSInteger{2});
  ixo::appelerBloc(reinterpret_cast<id>(confirmation.poignee()), ixo::YES);
  id chaine = ixo::nsStr("valeur");
  ixo::appelerBloc(reinterpret_cast<id>(fin.poignee()), chaine);
  ixo::appelerBloc(reinterpret_cast<id>(simple.poignee()));
  ixo::appelerBloc(nil, NSInteger{1});  // jamais appelé : rien ne se passe
  // Each recorder must hold exactly one call with its value, so a lost, repeated or altered call
  // is caught, for an integer, a BOOL, an object and no argument at all.
  EXPECT_EQ(decision.appels(), (std::vector<std::tuple<NSInteger>>{{2}}));
  EXPECT_EQ(confirmation.appels(), (std::vector<std::tuple<sim::BOOL>>{{sim::YES}}));
  EXPECT_EQ(fin.appels(), (std::vector<std::tuple<sim::id>>{{s(chaine)}}));
  EXPECT_EQ(simple.appels().size(), 1u);
}

TEST_F(Pont, CreationDeClasse) {
  // With one protocol missing from the system, creation must still succeed: five names are
  // requested and the class ends up with the other four, in the order given.
  sim::masquerProtocole("WKDownloadDelegate");
  auto resultat = ixo::creerClasse(
      "ClasseDuPont", "NSObject",
      {"NSApplicationDelegate", "WKScriptMessageHandler", "WKNavigationDelegate", "WKUIDelegate", "WKDownloadDelegate"},
      {
          ixo::methode("applicationShouldTerminateAfterLastWindowClosed:", [](id, ixo::SEL, id) -> BOOL { return ixo::YES; }),
          ixo::methode("decision:valeur:", [](id, ixo::SEL, id bloc, NSInteger v) { ixo::appelerBloc(bloc, v); }),
          ixo::methode("zoom", [](id, ixo::SEL) -> double { return 1.5; }),
          ixo::methode("rendu", [](id, ixo::SEL) -> id { return ixo::nsStr("rendu"); }),
      });
  ASSERT_TRUE(resultat.ok());
  id classe = resultat.valeur();
  EXPECT_EQ(ixo::classe("ClasseDuPont"), classe);
  EXPECT_EQ(sim::protocolesDe(s(classe)), (std::vector<std::string>{"NSApplicationDelegate", "WKScriptMessageHandler",
                                                                     "WKNavigationDelegate", "WKUIDelegate"}));
  // The encoding is derived from the function's signature. For "v@:@q": void result, receiver,
  // selector, the block as a plain object, then a 64-bit integer. The receiver and the selector
  // are always the first two arguments.
  struct Cas {
    const char* nom;
    const char* encodage;
  } cas[] = {{"applicationShouldTerminateAfterLastWindowClosed:", "B@:@"},
             {"decision:valeur:", "v@:@q"},
             {"zoom", "d@:"},
             {"rendu", "@@:"}};
  for (auto& c : cas) EXPECT_EQ(sim::encodageDe(s(classe), c.nom), c.encodage);

  id instance = msg<id>(classe, "new");
  EXPECT_TRUE(ixo::repond(instance, "decision:valeur:"));
  // The class adopts WKNavigationDelegate without supplying this method. Adopting a protocol must
  // not make an instance claim optional methods it does not have.
  EXPECT_FALSE(ixo::repond(instance, "webView:didFinishNavigation:"));
  // La plateforme rappelle le programme par le trampoline, encodage vérifié.
  EXPECT_EQ(sim::appeler<sim::BOOL>(s(instance), "applicationShouldTerminateAfterLastWindowClosed:", sim::id{}), sim::YES);
  EXPECT_EQ(sim::appeler<double>(s(instance), "zoom"), 1.5);
  EXPECT_EQ(sim::texte(sim::appeler<sim::id>(s(instance), "rendu")), "rendu");  // autolibéré, encore vivant
  // A full round trip: the platform calls the method with a block, the method calls that block
  // with the value it received, and the recorder sees 1.
  sim::Bloc<NSInteger> bloc;
  sim::appeler(s(instance), "decision:valeur:", bloc.poignee(), NSInteger{1});
  EXPECT_EQ(bloc.appels(), (std::vector<std::tuple<NSInteger>>{{1}}));

  // Une seconde fois, ou sur une superclasse inconnue : une erreur, pas un arrêt.
  auto doublon = ixo::creerClasse("ClasseDuPont", "NSObject", {}, {});
  // The error may only be read once the result is known to be a failure, hence the fatal
  // assertion.
  ASSERT_FALSE(doublon.ok());
  EXPECT_EQ(doublon.erreur().message, "Impossible de créer la classe ClasseDuPont.");
  EXPECT_FALSE(ixo::creerClasse("Orpheline", "Inexistante", {}, {}).ok());
  EXPECT_FALSE(ixo::creerClasse("MethodeDoublee", "NSObject", {},
                                {ixo::methode("m", [](id, ixo::SEL) {}), ixo::methode("m", [](id, ixo::SEL) {})})
                   .ok());
  EXPECT_EQ(ixo::classe("MethodeDoublee"), nil);  // rien de la tentative ne reste
  // Un argument de plus que de « : » décalerait tout à l’appel.
  EXPECT_FALSE(ixo::creerClasse("DeuxPoints", "NSObject", {}, {ixo::methode("a:", [](id, ixo::SEL, id, id) {})}).ok());
  // The name refused above can be used again, which confirms that the failed attempt left nothing
  // registered.
  EXPECT_TRUE(ixo::creerClasse("MethodeDoublee", "NSObject", {}, {}).ok());
}

TEST_F(Pont, ChargementDesCadres) {
  EXPECT_FALSE(ixo::chargerBibliotheque(ixo::cheminCocoa));
  EXPECT_FALSE(ixo::chargerBibliotheque(ixo::cheminWebKit));
  EXPECT_NE(ixo::classe("NSWindow"), nil);
  EXPECT_NE(ixo::classe("WKWebView"), nil);
  auto erreur = ixo::chargerBibliotheque("/chemin/absent/Cocoa");
  ASSERT_TRUE(erreur);
  // Only the path is looked for, since the rest of the message may vary with the system's loader.
  EXPECT_NE(erreur->message.find("/chemin/absent/Cocoa"), std::string::npos) << erreur->message;
}

TEST_F(Pont, ClasseMasqueeRepondNil) {
  sim::masquerClasse("WKDownload");
  EXPECT_EQ(ixo::classe("WKDownload"), nil);
  EXPECT_EQ(msg<id>(ixo::classe("WKDownload"), "new"), nil);  // message à nil : rien
  // Control case: hiding one class leaves the others of the same framework available.
  EXPECT_NE(ixo::classe("WKWebView"), nil);
}

}  // namespace
