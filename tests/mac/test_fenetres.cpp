// Fenêtres, vues web, classe déléguée et actions de l’application, sur la plateforme
// simulée.
#include "main_darwin/fenetres.h"

#include "tests/mac/scenario.h"

namespace {

using namespace scenario;

// Fixture for the windows, the web views and the delegate's actions. principales() fills the
// globals ixo::fenetre and ixo::vue, which the code under test reads, and visibles() then turns
// the platform's journal into lines of text that a test compares, order included. A test that
// navigates or runs a script has to call principales() first.
class Fenetres : public Scenario {
 protected:
  // La fenêtre et la vue principales, faites comme au démarrage, sans rien montrer.
  void principales() {
    // A short home page of known content, so that the expected loadHTMLString line can be written
    // out in full.
    ixo::htmlAccueil = "<p>accueil</p>";
    ixo::fenetre = ixo::nouvelleFenetre("ixo", {{0, 0}, {1280, 840}});
    id configuration = msg<id>(ixo::classe("WKWebViewConfiguration"), "new");
    ixo::vue = ixo::nouvelleVue(configuration, {{0, 0}, {1280, 840}});
    msg<void>(ixo::fenetre, "setContentView:", ixo::vue);
    // Emptied last: the messages sent while building would otherwise head the first list a test
    // compares.
    sim::viderJournal();
  }

  // Les messages qui changent ce que l’utilisateur voit, dans l’ordre.
  static std::vector<std::string> visibles() {
    std::vector<std::string> choisies;
    // The choice rests on the selector alone, whatever the receiver, and keeps the journal's
    // order. A message with another selector can be added to the shell without upsetting these
    // lists; one that changes what the user sees has to be named here before the tests can notice
    // it.
    for (auto& e : sim::journal())
      if (e.selecteur == "setTitle:" || e.selecteur == "loadHTMLString:baseURL:" || e.selecteur == "loadRequest:" ||
          e.selecteur == "requestWithURL:" || e.selecteur == "openURL:" || e.selecteur == "evaluateJavaScript:completionHandler:")
        choisies.push_back(e.texte());
    return choisies;
  }
};

TEST_F(Fenetres, NouvelleFenetreEtNouvelleVue) {
  // The half point in 720.5 shows that sizes are not rounded on the way. It has an exact binary
  // form, so the equality checks below need no tolerance.
  id f = ixo::nouvelleFenetre("Fenêtre « essai »", {{10, 20}, {560, 720.5}});
  id configuration = msg<id>(ixo::classe("WKWebViewConfiguration"), "new");
  // The window and the configuration are already built, so the journal below holds what
  // nouvelleVue sends and nothing earlier.
  sim::viderJournal();
  id v = ixo::nouvelleVue(configuration, {{0, 0}, {560, 720.5}});
  const std::string d = sim::decrire(s(ixo::delegue));
  // This is the raw journal, not the choice made by visibles(): one more message, or two swapped,
  // fails the test. The same delegate is expected for navigation and for UI.
  EXPECT_EQ(sim::lignes(), (std::vector<std::string>{
                               "+[WKWebView alloc]",
                               "-[WKWebView initWithFrame:configuration:] {{0, 0}, {560, 720.5}}, " +
                                   sim::decrire(s(configuration)),
                               "-[WKWebView setAutoresizingMask:] 18",
                               "-[WKWebView setNavigationDelegate:] " + d,
                               "-[WKWebView setUIDelegate:] " + d,
                               "-[WKWebView setAllowsBackForwardNavigationGestures:] YES",
                           }));
  // The messages that built the window were dropped with the journal, so its settings are read
  // from the simulated object itself.
  auto* fenetre = sim::comme<sim::Fenetre>(s(f));
  EXPECT_EQ(fenetre->titre, "Fenêtre « essai »");
  EXPECT_EQ(fenetre->style, 15u);
  EXPECT_EQ(fenetre->stockage, 2u);
  EXPECT_EQ(fenetre->differee, sim::NO);
  // An NSWindow made in code is released on closing unless told otherwise. With that default, the
  // setTitle: sent after the closing below would reach a dead object.
  EXPECT_FALSE(fenetre->libereeALaFermeture);
  EXPECT_EQ(fenetre->contenu.origin.y, 20);
  EXPECT_EQ(fenetre->contenu.size.height, 720.5);
  EXPECT_FALSE(fenetre->visible);  // l’appelant la montre

  // Fermée par l’utilisateur, elle reste un objet valide.
  msg<void>(f, "makeKeyAndOrderFront:", nil);
  // The window is shown, closed, then given a new title: reading that title back proves that the
  // object still takes messages after the user has closed it.
  sim::fermerFenetre(s(f));
  msg<void>(f, "setTitle:", ixo::nsStr("encore là"));
  EXPECT_EQ(fenetre->titre, "encore là");
  auto* vueWeb = sim::comme<sim::VueWeb>(s(v));
  EXPECT_EQ(vueWeb->delegueNavigation, s(ixo::delegue));
  EXPECT_EQ(vueWeb->delegueUI, s(ixo::delegue));
}

TEST_F(Fenetres, NaviguerPuisRevenirALAccueil) {
  principales();
  ixo::naviguer("acme-2");
  EXPECT_FALSE(ixo::etatPrincipal().surAccueil());
  EXPECT_EQ(visibles(), (std::vector<std::string>{
                            "-[NSWindow setTitle:] \"ixo — acme-2.ixo.example\"",
                            "+[NSURLRequest requestWithURL:] <NSURL https://acme-2.ixo.example/>",
                            "-[WKWebView loadRequest:] <NSURLRequest https://acme-2.ixo.example/>",
                        }));
  // Without this, the three lines of the navigation would come ahead of the two of the return
  // home.
  sim::viderJournal();
  ixo::afficherAccueil();
  EXPECT_TRUE(ixo::etatPrincipal().surAccueil());
  // The home page is loaded from the string set in principales(), with no base URL, so no request
  // appears here. The title goes back to the bare name.
  EXPECT_EQ(visibles(), (std::vector<std::string>{
                            "-[NSWindow setTitle:] \"ixo\"",
                            "-[WKWebView loadHTMLString:baseURL:] \"<p>accueil</p>\", nil",
                        }));
}

TEST_F(Fenetres, EvalJSEtHoteDe) {
  // This half has to run before principales(), which creates the view whose absence is being
  // tested.
  ixo::evalJS("1");  // pas encore de vue : rien ne part
  EXPECT_TRUE(sim::journal().empty());
  // A nil URL gives an empty string, and the empty journal checked next shows that no message was
  // sent to find that out.
  EXPECT_EQ(ixo::hoteDe(nil), "");
  EXPECT_TRUE(sim::journal().empty());
  // The case of the host is kept, while the scheme, the port 8443, the path and the query are left
  // out. A caller that compares hosts must deal with capitals itself.
  EXPECT_EQ(ixo::hoteDe(ixo::nsURL("https://Acme.ixo.example:8443/a?b")), "Acme.ixo.example");
  // A mailto address has no host: the result is the same empty string as for nil, so the two cases
  // can't be told apart by it.
  EXPECT_EQ(ixo::hoteDe(ixo::nsURL("mailto:a@b.fr")), "");

  principales();
  ixo::evalJS("window.x = \"é\"");
  // The journal quotes its strings, hence the backslash expected before both inner quotes, while
  // the é stays as it is. The nil shows that nobody waits for the script's result.
  EXPECT_EQ(visibles(),
            std::vector<std::string>{"-[WKWebView evaluateJavaScript:completionHandler:] \"window.x = \\\"é\\\"\", nil"});
}

// Les 37 méthodes, dans l’ordre de leur enregistrement, avec leur encodage.
const std::vector<std::pair<std::string, std::string>> tableDelegue = {
    {"applicationShouldTerminateAfterLastWindowClosed:", "B@:@"},
    {"applicationDidFinishLaunching:", "v@:@"},
    {"application:openURLs:", "v@:@@"},
    {"ixoFile:", "v@:@"},
    {"ixoProgres:", "v@:@"},
    {"afficherTelechargement:", "v@:@"},
    {"changerInstance:", "v@:@"},
    {"notificationsInstance:", "v@:@"},
    {"imprimer:", "v@:@"},
    {"printOperationDidRun:success:contextInfo:", "v@:@B^v"},
    {"zoomAvant:", "v@:@"},
    {"zoomArriere:", "v@:@"},
    {"zoomReel:", "v@:@"},
    {"aide:", "v@:@"},
    {"site:", "v@:@"},
    {"userContentController:didReceiveScriptMessage:", "v@:@@"},
    {"webView:decidePolicyForNavigationAction:decisionHandler:", "v@:@@@"},
    {"webView:decidePolicyForNavigationResponse:decisionHandler:", "v@:@@@"},
    {"webView:navigationAction:didBecomeDownload:", "v@:@@@"},
    {"webView:navigationResponse:didBecomeDownload:", "v@:@@@"},
    {"webView:didFailProvisionalNavigation:withError:", "v@:@@@"},
    {"webView:createWebViewWithConfiguration:forNavigationAction:windowFeatures:", "@@:@@@@"},
    {"webViewDidClose:", "v@:@"},
    {"windowWillClose:", "v@:@"},
    {"performTextFinderAction:", "v@:@"},
    {"validateMenuItem:", "B@:@"},
    {"webView:didFinishNavigation:", "v@:@@"},
    {"webView:didCommitNavigation:", "v@:@@"},
    {"ixoReprise:", "v@:@"},
    {"webViewWebContentProcessDidTerminate:", "v@:@"},
    {"ouvrirDansNavigateur:", "v@:@"},
    {"revenirALInstance:", "v@:@"},
    {"ixoActionAvis:", "v@:@"},
    {"ixoFermerAvis:", "v@:@"},
    {"ixoFinAvis:", "v@:@"},
    {"webView:runOpenPanelWithParameters:initiatedByFrame:completionHandler:", "v@:@@@@"},
    {"webView:runJavaScriptAlertPanelWithMessage:initiatedByFrame:completionHandler:", "v@:@@@@"},
    {"webView:runJavaScriptConfirmPanelWithMessage:initiatedByFrame:completionHandler:", "v@:@@@@"},
    {"webView:requestMediaCapturePermissionForOrigin:initiatedByFrame:type:decisionHandler:", "v@:@@@q@"},
    {"download:decideDestinationUsingResponse:suggestedFilename:completionHandler:", "v@:@@@@"},
    {"userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:", "v@:@@@"},
    {"userNotificationCenter:willPresentNotification:withCompletionHandler:", "v@:@@@"},
    {"downloadDidFinish:", "v@:@"},
    {"download:didFailWithError:resumeData:", "v@:@@@"},
};

// Compares three views of the delegate's methods: the list the shell registers from, the encodings
// the runtime holds for the class, and what an instance answers. Both the full class and the one
// made without the download protocol go through it.
void verifierMethodes(id classe) {
  std::vector<std::pair<std::string, std::string>> enregistrees;
  for (auto& m : ixo::methodesDelegue()) enregistrees.emplace_back(m.nom, m.types);
  // Vectors are compared, so order counts: a method added to the shell has to be added at the same
  // place in the table above.
  EXPECT_EQ(enregistrees, tableDelegue);
  id instance = msg<id>(classe, "new");
  for (auto& [nom, encodage] : tableDelegue) {
    // An encoding gives the result, then the receiver and the selector, then the arguments. "B@:@"
    // is a boolean result with one object argument; a wrong letter would make the caller and the
    // method disagree on what is passed.
    EXPECT_EQ(sim::encodageDe(s(classe), nom), encodage) << nom;
    // Asked of an instance, as a framework does before it calls an optional delegate method.
    EXPECT_TRUE(ixo::repond(instance, nom)) << nom;
  }
  // Des méthodes facultatives des mêmes protocoles, hors de la table : la classe ne fait
  // suivre rien.
  for (const char* autre : {"applicationWillFinishLaunching:", "webView:didStartProvisionalNavigation:",
                            "webView:didReceiveServerRedirectForProvisionalNavigation:",
                            "webView:runJavaScriptTextInputPanelWithPrompt:defaultText:"
                                                            "initiatedByFrame:completionHandler:",
                            "download:didReceiveAuthenticationChallenge:completionHandler:"})
    EXPECT_FALSE(ixo::repond(instance, autre)) << autre;
}

TEST_F(Fenetres, ClasseDelegueAvecSesSixProtocoles) {
  id classe = ixo::classe("IxoDelegue");
  // Fatal, because the checks that follow all use this class.
  ASSERT_TRUE(classe);
  EXPECT_EQ(msg<id>(ixo::delegue, "class"), classe);
  EXPECT_EQ(sim::protocolesDe(s(classe)),
            (std::vector<std::string>{"NSApplicationDelegate", "WKScriptMessageHandler", "WKNavigationDelegate",
                                      "WKUIDelegate", "WKDownloadDelegate", "UNUserNotificationCenterDelegate"}));
  verifierMethodes(classe);
  // Un second enregistrement reprend la classe et son instance.
  id avant = ixo::delegue;
  // The runtime doesn't accept two classes of the same name, so a second call has to find the
  // first one. The global delegate must stay the same object, since views already hold it.
  EXPECT_FALSE(ixo::enregistrerDelegue());
  EXPECT_EQ(ixo::delegue, avant);
}

TEST_F(Fenetres, SystemeSansTelechargements) {
  // Hidden before the class is created, because protocols are looked up and adopted at that
  // moment.
  sim::masquerProtocole("WKDownloadDelegate");
  // Another name is needed: IxoDelegue may already be registered, and with the protocol.
  auto classe = ixo::creerClasseDelegue("IxoDelegueSansTelechargement");
  ASSERT_TRUE(classe.ok()) << classe.erreur().message;
  // The five other protocols keep their order; the missing one is skipped and is not an error.
  EXPECT_EQ(sim::protocolesDe(s(classe.valeur())),
            (std::vector<std::string>{"NSApplicationDelegate", "WKScriptMessageHandler", "WKNavigationDelegate",
                                      "WKUIDelegate", "UNUserNotificationCenterDelegate"}));
  // The methods and encodings stay complete, download methods included: they come from the shell's
  // own table, not from the protocol that is hidden.
  verifierMethodes(classe.valeur());
}

TEST_F(Fenetres, ActionsDeLApplication) {
  principales();
  // Leaves the home page first, so that the check further down that the state has not moved can
  // fail.
  ixo::naviguer("acme");
  sim::viderJournal();
  // Comme AppKit et les menus les appellent, encodage vérifié.
  EXPECT_EQ(sim::appeler<sim::BOOL>(s(ixo::delegue), "applicationShouldTerminateAfterLastWindowClosed:", sim::id{}),
            sim::YES);
  // The answer must not depend on the sender: nil just above, the application here.
  EXPECT_EQ(sim::appeler<sim::BOOL>(s(ixo::delegue), "applicationShouldTerminateAfterLastWindowClosed:",
                                    sim::application()),
            sim::YES);
  sim::appeler(s(ixo::delegue), "aide:", sim::id{});
  sim::appeler(s(ixo::delegue), "site:", sim::id{});
  // Both pages go to NSWorkspace. The list would also show a title change or a load, so it proves
  // that the main window is left alone.
  EXPECT_EQ(visibles(), (std::vector<std::string>{"-[NSWorkspace openURL:] <NSURL https://ixo.example/faq>",
                                                  "-[NSWorkspace openURL:] <NSURL https://ixo.example/>"}));
  EXPECT_FALSE(ixo::etatPrincipal().surAccueil());  // la fenêtre principale n’a pas bougé
  EXPECT_EQ(sim::adressesOuvertes(), (std::vector<std::string>{"https://ixo.example/faq", "https://ixo.example/"}));

  for (int fois = 0; fois < 2; ++fois) {  // même déjà sur l’accueil, elle le recharge
    // Emptied at each turn, so that the second one has to produce the full list again and can't
    // pass on the first one's messages.
    sim::viderJournal();
    sim::appeler(s(ixo::delegue), "changerInstance:", sim::id{});
    EXPECT_TRUE(ixo::etatPrincipal().surAccueil());
    EXPECT_EQ(visibles(), (std::vector<std::string>{
                              "-[NSWindow setTitle:] \"ixo\"",
                              "-[WKWebView loadHTMLString:baseURL:] \"<p>accueil</p>\", nil",
                          }));
  }
}

// Chaque question de WebKit reçoit une réponse, une seule (la plateforme s’arrête sinon).
TEST_F(Fenetres, ChaqueQuestionDeWebKitRecoitSaReponse) {
  principales();
  sim::id v = s(ixo::vue);
  // The numbers compared here and below are the raw values handed to WebKit's decision handlers.
  EXPECT_EQ(sim::deciderAction(v, sim::actionNavigation("https://acme.ixo.example/page")), 1);
  EXPECT_EQ(sim::deciderReponse(v, sim::reponseNavigation(sim::reponse("https://a.b/x.pdf", "application/pdf"), false)),
            2);
  EXPECT_NE(sim::creerVue(v, sim::objet(msg<id>(ixo::vue, "configuration")), sim::actionNavigation("https://a.b/"),
                          sim::caracteristiques(400, 300)),
            nullptr);
  // Answers are queued before the question that uses them. This panel ends with 0 and no file, and
  // the page must then receive no list at all rather than an empty one.
  sim::reponses().panneaux.push_back({0, {}});
  EXPECT_EQ(sim::ouvrirFichiers(v, sim::parametresPanneau(true, false)), std::nullopt);
  // Used in order: 1000 closes the alert, 1001 answers the confirmation, which therefore returns
  // false.
  sim::reponses().alertes = {1000, 1001};
  sim::alerteJS(v, "Bonjour");
  EXPECT_FALSE(sim::confirmationJS(v, "Sûr ?"));
  surInstance();
  EXPECT_EQ(sim::demanderCapture(v, sim::origine("acme.ixo.example"), 1), 1);
  sim::id t = sim::telechargement();
  sim::devenirTelechargement(v, sim::actionNavigation("https://a.b/x.pdf", true), t);
  // A WKDownload asks its own delegate where to write, so the delegate has to be in place before
  // the next question.
  msg<void>(p(t), "setDelegate:", ixo::delegue);
  // The suggested name is kept, under the Downloads folder of the test's temporary home.
  EXPECT_EQ(sim::choisirDestination(t, sim::reponse("https://a.b/x.pdf", "application/pdf"), sim::chaine("x.pdf")),
            (maison_ / "Downloads/x.pdf").string());
  // The alert and the confirmation account for both: the navigation, capture and download
  // questions were answered without showing one.
  EXPECT_EQ(sim::alertesMontrees().size(), 2u);
  EXPECT_TRUE(sim::adressesOuvertes().empty());
}

}  // namespace
