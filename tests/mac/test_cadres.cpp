// AppKit et WebKit simulés tels que la coquille les verra : boucle d’événements, fenêtres,
// menus, alertes, panneaux, et WebKit qui consulte les délégués d’une vue.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "main_darwin/objc.h"
#include "tests/mac/plateforme/banc.h"

namespace {

using ixo::BOOL;
using ixo::id;
using ixo::msg;
using ixo::nil;
using ixo::NSInteger;
using ixo::NSUInteger;
using ixo::SEL;

// Checks the simulated AppKit and WebKit by driving them as an application would, with Objective-C
// messages, and then reading their state through the sim functions. One delegate object serves the
// application and the web views; it writes what it receives into a shared list that the tests
// compare. The fixture resets the simulation, that list and the delegate's answer before each
// test, then opens an autorelease pool that is drained afterwards. Tests that expect the platform
// to stop run the fatal message in a death test, so the remaining tests go on.
sim::id s(id p) { return sim::objet(p); }

// Ce que le délégué du test a reçu, dans l’ordre.
std::vector<std::string> recus;
// Read at the moment the delegate is asked, so a test can change the answer between two runs of
// the loop. SetUp puts it back to YES.
BOOL finirApresDerniere = ixo::YES;

// The function-local static creates the class and its single instance on the first call only,
// since a class name can be registered just once per process. The object comes from "new" and is
// not released here, so it outlives each test's pool, as delegates that are not retained require.
id delegue() {
  static id d = [] {
    // The method bodies are lambdas without captures, which is why they reach the tests through
    // namespace-level variables.
    auto c = ixo::creerClasse(
        "DelegueDesCadres", "NSObject", {"NSApplicationDelegate", "WKScriptMessageHandler", "WKNavigationDelegate", "WKUIDelegate"},
        {
            ixo::methode("applicationShouldTerminateAfterLastWindowClosed:",
                         [](id, SEL, id) -> BOOL { return finirApresDerniere; }),
            ixo::methode("changerInstance:", [](id, SEL, id) { recus.push_back("changerInstance:"); }),
            ixo::methode("userContentController:didReceiveScriptMessage:",
                         [](id, SEL, id, id message) {
                           recus.push_back("message " + ixo::texteDe(msg<id>(message, "body")));
                         }),
            ixo::methode("webView:decidePolicyForNavigationAction:decisionHandler:",
                         [](id, SEL, id, id action, id decision) {
                           id url = msg<id>(msg<id>(action, "request"), "URL");
                           bool courriel = ixo::texteDe(msg<id>(url, "scheme")) == "mailto";
                           // void (^)(WKNavigationActionPolicy)
                           ixo::appelerBloc(decision, NSInteger{courriel ? 0 : 1});
                         }),
            ixo::methode("webView:decidePolicyForNavigationResponse:decisionHandler:",
                         [](id, SEL, id, id, id) { /* oublie d’appeler le gestionnaire */ }),
            ixo::methode("webView:runJavaScriptConfirmPanelWithMessage:initiatedByFrame:completionHandler:",
                         [](id, SEL, id, id, id, id fin) { ixo::appelerBloc(fin, ixo::YES); }),
        });
    EXPECT_TRUE(c.ok());
    return msg<id>(c.valeur(), "new");
  }();
  return d;
}

class Cadres : public ::testing::Test {
 protected:
  void SetUp() override {
    // A false result means the runtime loaded. This comes first because the class lookups and
    // messages below depend on it.
    ASSERT_FALSE(ixo::chargerRuntime());
    sim::reinitialiser();
    recus.clear();
    finirApresDerniere = ixo::YES;
    // Opened before the test creates objects, so that those autoreleased along the way are let go
    // by the drain in TearDown.
    reserve_ = msg<id>(ixo::classe("NSAutoreleasePool"), "new");
    appli_ = msg<id>(ixo::classe("NSApplication"), "sharedApplication");
    msg<void>(appli_, "setDelegate:", delegue());
  }
  void TearDown() override { msg<void>(reserve_, "drain"); }

  // The caller owns the window returned by alloc. With true, closing it gives up that reference,
  // so the pointer must not be used after close.
  id fenetre(bool libereeALaFermeture) {
    id f = msg<id>(msg<id>(ixo::classe("NSWindow"), "alloc"), "initWithContentRect:styleMask:backing:defer:",
                   ixo::NSRect{{0, 0}, {100, 100}}, NSUInteger{15}, NSUInteger{2}, ixo::NO);
    // Set in both cases because AppKit's default for a window created in code is YES.
    msg<void>(f, "setReleasedWhenClosed:", libereeALaFermeture ? ixo::YES : ixo::NO);
    return f;
  }

  id vueWeb() {
    id config = msg<id>(ixo::classe("WKWebViewConfiguration"), "new");
    // The handler is registered on the controller before the view exists; the view copies its
    // configuration but shares this controller, so messages posted to "ixo" still reach the
    // delegate.
    msg<void>(msg<id>(config, "userContentController"), "addScriptMessageHandler:name:", delegue(), ixo::nsStr("ixo"));
    id v = msg<id>(msg<id>(ixo::classe("WKWebView"), "alloc"), "initWithFrame:configuration:",
                   ixo::NSRect{{0, 0}, {10, 10}}, config);
    msg<void>(v, "setNavigationDelegate:", delegue());
    msg<void>(v, "setUIDelegate:", delegue());
    return v;
  }

  id reserve_ = nil;
  id appli_ = nil;
};

TEST_F(Cadres, BoucleDeroulantLeScenarioEtLesLivraisons) {
  std::vector<std::string> ordre;
  sim::scenario({
      [&] {
        ordre.push_back("étape 1");
        // Un fil dépose pendant l’étape ; la boucle livre avant l’étape suivante.
        std::thread([] {
          // waitUntilDone must be NO: the main thread is blocked in join, so a thread waiting for
          // its delivery would deadlock. The join also guarantees that the request is queued
          // before step 1 ends, hence the count of 1 seen by step 2.
          msg<void>(delegue(), "performSelectorOnMainThread:withObject:waitUntilDone:", ixo::sel("changerInstance:"),
                    nil, ixo::NO);
        }).join();
      },
      [&] { ordre.push_back("étape 2 après " + std::to_string(recus.size()) + " livraison"); },
  });
  msg<void>(appli_, "run");
  EXPECT_EQ(ordre, (std::vector<std::string>{"étape 1", "étape 2 après 1 livraison"}));
  EXPECT_EQ(recus, std::vector<std::string>{"changerInstance:"});
  msg<void>(appli_, "run");  // sans scénario, run rend la main aussitôt
}

TEST_F(Cadres, FenetreFermee) {
  id gardee = fenetre(false);
  msg<void>(gardee, "makeKeyAndOrderFront:", nil);
  msg<void>(gardee, "close");
  msg<void>(gardee, "setTitle:", ixo::nsStr("encore là"));  // sans effet nuisible
  EXPECT_EQ(sim::comme<sim::Fenetre>(s(gardee))->titre, "encore là");
  // Libérée à la fermeture (le défaut d’AppKit) : le message suivant arrête tout.
  id liberee = fenetre(true);
  msg<void>(liberee, "close");
  // The message is sent in a child process, which is the one that stops; the test process survives
  // and checks the error text against the pattern.
  EXPECT_DEATH(msg<void>(liberee, "setTitle:", ixo::nsStr("x")), "setTitle: envoyé à .* objet inconnu ou libéré");
}

// Closes the same window twice with opposite answers from the delegate. The window must be one
// that is kept on close, since it is shown again for the second run.
TEST_F(Cadres, DerniereFenetreFermeeTermineSiLeDelegueLeVeut) {
  id f = fenetre(false);
  msg<void>(f, "makeKeyAndOrderFront:", nil);
  finirApresDerniere = ixo::NO;
  sim::scenario({[&] { sim::fermerFenetre(s(f)); }});
  msg<void>(appli_, "run");  // le délégué dit non : run rend la main
  finirApresDerniere = ixo::YES;
  msg<void>(f, "makeKeyAndOrderFront:", nil);
  sim::scenario({[&] { sim::fermerFenetre(s(f)); }});
  // A YES ends the whole process with code 0 instead of returning from run, so the call needs its
  // own child process.
  EXPECT_EXIT(msg<void>(appli_, "run"), ::testing::ExitedWithCode(0), "");
}

// The saved frame is applied when the autosave name is set, after centring. The content width
// therefore goes from the initial 100 to the saved 900, and the window no longer counts as
// centred.
TEST_F(Cadres, CadreSauveRemplaceLeCentrage) {
  sim::cadreSauve("principale", sim::CGRect{{40, 50}, {900, 700}});
  id f = fenetre(false);
  msg<void>(f, "center");
  EXPECT_TRUE(ixo::vrai(f, "setFrameAutosaveName:", ixo::nsStr("principale")));
  auto* etat = sim::comme<sim::Fenetre>(s(f));
  EXPECT_FALSE(etat->centree);
  EXPECT_EQ(etat->contenu.size.width, 900);
}

TEST_F(Cadres, MenusVersLaCibleOuLaChaineDesRepondeurs) {
  id vue = vueWeb();
  id f = fenetre(false);
  msg<void>(f, "setContentView:", vue);
  // Needed for the untargeted goForward: item below, which looks for its receiver starting from
  // the key window's first responder.
  msg<ixo::BOOL>(f, "makeFirstResponder:", vue);
  msg<void>(f, "makeKeyAndOrderFront:", nil);
  auto element = [](const char* titre, const char* action, const char* touche, NSUInteger masque, id cible) {
    id e = msg<id>(msg<id>(ixo::classe("NSMenuItem"), "alloc"), "initWithTitle:action:keyEquivalent:",
                   ixo::nsStr(titre), ixo::sel(action), ixo::nsStr(touche));
    msg<void>(e, "setKeyEquivalentModifierMask:", masque);
    // Without a target the item keeps nil, and its action goes through the responder chain.
    if (cible) msg<void>(e, "setTarget:", cible);
    return e;
  };
  id menu = msg<id>(msg<id>(ixo::classe("NSMenu"), "alloc"), "initWithTitle:", ixo::nsStr("Présentation"));
  msg<void>(menu, "addItem:", element("Changer d’instance…", "changerInstance:", "e", 0x120000, nil));
  msg<void>(menu, "addItem:", msg<id>(ixo::classe("NSMenuItem"), "separatorItem"));
  msg<void>(menu, "addItem:", element("Recharger la page", "reload:", "r", 0x100000, vue));
  msg<void>(menu, "addItem:", element("Page suivante", "goForward:", "]", 0x100000, nil));
  id porteur = element("Présentation", "", "", 0, nil);
  msg<void>(porteur, "setSubmenu:", menu);
  id barre = msg<id>(msg<id>(ixo::classe("NSMenu"), "alloc"), "initWithTitle:", ixo::nsStr(""));
  msg<void>(barre, "addItem:", porteur);
  msg<void>(appli_, "setMainMenu:", barre);
  // Drops the entries logged while building the menu, so the count of 2 below covers only the
  // chosen actions.
  sim::viderJournal();

  // Sans cible : la vue, la fenêtre et l’application n’y répondent pas, le délégué si.
  EXPECT_TRUE(sim::choisirMenu({"Présentation", "Changer d’instance…"}));
  EXPECT_EQ(recus, std::vector<std::string>{"changerInstance:"});
  EXPECT_TRUE(sim::raccourci("r", 0x100000));
  EXPECT_TRUE(sim::raccourci("]", 0x100000));  // le premier répondeur de la fenêtre clé : la vue
  // The item was given 0x120000; 0x100000 lacks the 0x20000 bit, so the masks differ and nothing
  // is triggered.
  EXPECT_FALSE(sim::raccourci("e", 0x100000));  // mauvais masque
  auto actions = sim::lignes();
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0], "-[WKWebView reload:] <NSMenuItem \"Recharger la page\">");
  EXPECT_EQ(actions[1], "-[WKWebView goForward:] <NSMenuItem \"Page suivante\">");
}

TEST_F(Cadres, AlertesEtPanneauxRepondentCeQueLeTestAPrevu) {
  // A single answer is queued: 1001, AppKit's value for the second button, here "Annuler". The
  // second runModal finds the queue empty and stops the platform.
  sim::reponses().alertes = {1001};
  id alerte = msg<id>(ixo::classe("NSAlert"), "new");
  msg<void>(alerte, "setMessageText:", ixo::nsStr("ixo"));
  msg<void>(alerte, "setInformativeText:", ixo::nsStr("Continuer ?"));
  msg<id>(alerte, "addButtonWithTitle:", ixo::nsStr("OK"));
  msg<id>(alerte, "addButtonWithTitle:", ixo::nsStr("Annuler"));
  EXPECT_EQ(msg<NSInteger>(alerte, "runModal"), 1001);
  ASSERT_EQ(sim::alertesMontrees().size(), 1u);
  EXPECT_EQ(sim::alertesMontrees()[0].boutons, (std::vector<std::string>{"OK", "Annuler"}));
  EXPECT_DEATH(msg<NSInteger>(alerte, "runModal"), "aucune réponse");

  // Answers are used in order: the first panel run returns 1 with two files, the second returns 0
  // with none. The space in "b c.txt" comes back as %20 in the URL.
  sim::reponses().panneaux = {{1, {"/tmp/a.txt", "/tmp/b c.txt"}}, {0, {}}};
  id panneau = msg<id>(ixo::classe("NSOpenPanel"), "openPanel");
  msg<void>(panneau, "setAllowsMultipleSelection:", ixo::YES);
  EXPECT_EQ(msg<NSInteger>(panneau, "runModal"), 1);
  EXPECT_EQ(sim::textesURL(s(msg<id>(panneau, "URLs"))),
            (std::vector<std::string>{"file:///tmp/a.txt", "file:///tmp/b%20c.txt"}));
  EXPECT_EQ(msg<NSInteger>(panneau, "runModal"), 0);
  EXPECT_TRUE(sim::panneauxMontres()[0].multiple);
}

TEST_F(Cadres, WebKitConsulteLesDeleguesDeLaVue) {
  id vue = vueWeb();
  sim::id corps = sim::chaine(R"({"id":1,"method":"config"})");
  EXPECT_TRUE(sim::posterMessage(s(vue), "ixo", corps));
  EXPECT_FALSE(sim::posterMessage(s(vue), "autre", corps));
  // Only the first post appears: the one sent to "autre" returned false without reaching the
  // delegate.
  EXPECT_EQ(recus, std::vector<std::string>{R"(message {"id":1,"method":"config"})"});

  EXPECT_EQ(sim::deciderAction(s(vue), sim::actionNavigation("mailto:a@b.fr")), 0);
  EXPECT_EQ(sim::deciderAction(s(vue), sim::actionNavigation("https://a.b/")), 1);
  EXPECT_TRUE(sim::confirmationJS(s(vue), "Sûr ?"));
  // Un délégué qui n’appelle pas le gestionnaire fige WebKit : la plateforme s’arrête.
  EXPECT_DEATH(sim::deciderReponse(s(vue), sim::reponseNavigation(sim::reponse("https://a.b/", "text/html"), true)),
               "appelé 0 fois");
  // Sans méthode chez le délégué, WebKit décide lui-même.
  EXPECT_EQ(sim::demanderCapture(s(vue), sim::origine("a.b"), 1), 0);
}

TEST_F(Cadres, LaVueGardeUneCopieDeSaConfiguration) {
  id config = msg<id>(ixo::classe("WKWebViewConfiguration"), "new");
  msg<void>(config, "setApplicationNameForUserAgent:", ixo::nsStr("avant"));
  id vue = msg<id>(msg<id>(ixo::classe("WKWebView"), "alloc"), "initWithFrame:configuration:",
                   ixo::NSRect{{0, 0}, {1, 1}}, config);
  msg<void>(config, "setApplicationNameForUserAgent:", ixo::nsStr("après"));
  id script = msg<id>(msg<id>(ixo::classe("WKUserScript"), "alloc"), "initWithSource:injectionTime:forMainFrameOnly:",
                      ixo::nsStr("1"), NSInteger{0}, ixo::YES);
  // Added through the original configuration after the view was created, yet the copy sees this
  // script because both hold the same controller. The application name is a plain value, so the
  // copy keeps "avant".
  msg<void>(msg<id>(config, "userContentController"), "addUserScript:", script);
  id copie = msg<id>(vue, "configuration");
  EXPECT_NE(copie, config);
  EXPECT_EQ(ixo::texteDe(msg<id>(copie, "applicationNameForUserAgent")), "avant");
  EXPECT_EQ(sim::comme<sim::ControleurContenu>(s(msg<id>(copie, "userContentController")))->scripts.size(), 1u);
}

TEST_F(Cadres, UrlDeFichier) {
  auto dossier = std::filesystem::temp_directory_path();
  // The cases cover a space, escaped while parentheses are kept; an accented letter, escaped as
  // its two UTF-8 bytes (é gives %C3%A9); and an existing directory, whose URL gains a final
  // slash.
  struct Cas {
    std::string chemin;
    std::string attendue;
  } cas[] = {
      {"/tmp/rapport (1).pdf", "file:///tmp/rapport%20(1).pdf"},
      {"/tmp/été.txt", "file:///tmp/%C3%A9t%C3%A9.txt"},
      {dossier.string(), "file://" + dossier.string() + "/"},
  };
  for (const auto& c : cas) {
    id url = msg<id>(ixo::classe("NSURL"), "fileURLWithPath:", ixo::nsStr(c.chemin));
    EXPECT_EQ(ixo::texteDe(msg<id>(url, "absoluteString")), c.attendue);
    // A file URL built from a path names no host, which reads back as empty text.
    EXPECT_EQ(ixo::texteDe(msg<id>(url, "host")), "");
  }
}

}  // namespace
