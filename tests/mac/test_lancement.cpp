// Le lancement de la coquille macOS sur la plateforme simulée : l’ordre des étapes et
// leurs valeurs, les réglages, la touche Majuscule, les cadres absents.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <vector>

#include "common/accueil.h"
#include "common/demarrage.h"
#include "common/impression.h"
#include "common/notification.h"
#include "common/pont.h"
#include "main_darwin/chemins.h"
#include "main_darwin/recherche.h"
#include "tests/mac/scenario.h"

namespace {

using namespace scenario;

class Lancement : public Scenario {
 protected:
  // Les messages qui décident de ce que montre la vue principale, dans l’ordre ; la page
  // d’accueil rendue au démarrage, sans adresse de base, s’écrit « accueil ».
  static std::vector<std::string> chargements() {
    std::vector<std::string> choisies;
    for (auto& e : sim::journal())
      if (e.selecteur == "loadHTMLString:baseURL:")
        choisies.push_back(estAccueil(e.arguments[0], ixo::pageAccueil(ixo::raccourciMac)) && e.arguments[1] == "nil"
                               ? "accueil"
                               : e.texte());
      else if (e.selecteur == "setTitle:" || e.selecteur == "loadRequest:" || e.selecteur == "stopLoading" ||
               (e.selecteur == "setHidden:" && e.texte().starts_with("-[WKWebView")))
        choisies.push_back(e.texte());
    return choisies;
  }
  // Sans rien à vérifier.
  static std::vector<std::string> accueil() {
    return {"-[NSWindow setTitle:] \"ixo\"", "-[NSWindow setTitle:] \"ixo\"", "accueil"};
  }
  // Vérifiée : la page part avec la vérification, vue cachée, puis se montre sous son titre.
  static std::vector<std::string> instance(const std::string& hote) {
    return {"-[NSWindow setTitle:] \"ixo\"", "-[WKWebView setHidden:] YES",
            "-[WKWebView loadRequest:] <NSURLRequest https://" + hote + "/>",
            "-[NSWindow setTitle:] \"ixo — " + hote + "\"", "-[WKWebView setHidden:] NO"};
  }
  // Refusée : la page partie avec la vérification est arrêtée pour l’accueil, la vue encore
  // cachée jusqu’à ce qu’il soit validé.
  static std::vector<std::string> refusee(const std::string& hote) {
    return {"-[NSWindow setTitle:] \"ixo\"", "-[WKWebView setHidden:] YES",
            "-[WKWebView loadRequest:] <NSURLRequest https://" + hote + "/>", "-[WKWebView stopLoading]",
            "-[NSWindow setTitle:] \"ixo\"", "accueil"};
  }
};

std::string chaine(std::string_view t) { return "+[NSString stringWithUTF8String:] " + sim::chaineCitee(t); }

TEST_F(Lancement, PremierLancementSansReglages) {
  ASSERT_EQ(lancer(), EXIT_SUCCESS);

  const std::string d = sim::decrire(s(ixo::delegue));
  const std::string scriptPont = sim::chaineCitee(ixo::scriptPontSansJeton());
  const std::string notif = sim::chaineCitee(ixo::scriptNotifications(true));
  const std::string impression = sim::chaineCitee(ixo::scriptImpression());
  const std::string bulle = sim::chaineCitee(ixo::scriptBulle(
      "Gardez ixo dans le Dock",
      "Faites un clic droit sur l’icône ixo dans le Dock, puis <b>Options → Garder dans le Dock</b>."));
  // L’accueil montré porte le jeton neuf de cet affichage, seul écart avec la page rendue.
  ASSERT_EQ(ixo::etatPrincipal().jetonAccueil().size(), 32u);
  const std::string html = sim::chaineCitee(ixo::poserJeton(ixo::pageAccueil(ixo::raccourciMac), ixo::etatPrincipal().jetonAccueil()));
  // La configuration qui reçoit les scripts est celle de la vue.
  auto controleurs = sim::journal("userContentController");
  ASSERT_EQ(controleurs.size(), 1u);
  const std::string configuration = sim::decrire(reinterpret_cast<sim::id>(const_cast<void*>(controleurs[0].receveur)));
  const std::string agent = "Version/18.0 Safari/605.1.15";
  // La barre des menus, vérifiée à part, se construit entre la vue et l’accueil.
  // L’écoute du réseau, posée avec la sonde : une cible pour tout le processus.
  const auto rappels = sim::journal("SCNetworkReachabilitySetCallback");
  ASSERT_EQ(rappels.size(), 1u);
  const std::string cible = rappels[0].arguments[0];
  // ⌘ + molette et pincement : un moniteur local, molette (22) et pincement (30), par un
  // bloc global du programme (vérifié par la plateforme).
  const auto moniteurs = sim::journal("addLocalMonitorForEventsMatchingMask:handler:");
  ASSERT_EQ(moniteurs.size(), 1u);
  const std::string bloc = moniteurs[0].arguments[1];
  auto lignes = sim::lignes();
  auto commence = [](const char* debut) { return [=](const std::string& l) { return l.starts_with(debut); }; };
  auto debutMenus = std::find_if(lignes.begin(), lignes.end(), commence("-[NSWindow setContentView:]"));
  auto finMenus = std::find_if(debutMenus, lignes.end(), commence("-[NSApplication setHelpMenu:]"));
  ASSERT_NE(finMenus, lignes.end());
  lignes.erase(debutMenus + 1, finMenus + 1);
  // Les ancres de mise en page sont des objets neufs à chaque demande : leur numéro ne dit rien.
  const std::regex numeroAncre(R"((<NSLayout[XY]AxisAnchor)#[0-9]+>)");
  for (auto& l : lignes) l = std::regex_replace(l, numeroAncre, "$1>");
  const std::string vueWeb = sim::decrire(s(ixo::vue));
  const std::string conteneur = sim::decrire(s(ixo::conteneurDe(ixo::fenetre)));
  EXPECT_EQ(lignes,
            (std::vector<std::string>{
                "dlopen \"" + std::string(ixo::cheminCocoa) + "\", 9",
                "dlopen \"" + std::string(ixo::cheminWebKit) + "\", 9",
                "dlopen \"" + std::string(ixo::cheminUserNotifications) + "\", 9",
                "dlopen \"" + std::string(ixo::cheminSystemConfiguration) + "\", 9",
                "SCNetworkReachabilityCreateWithAddress NULL, 0.0.0.0",
                "SCNetworkReachabilitySetCallback " + cible + ", rappel",
                "SCNetworkReachabilityScheduleWithRunLoop " + cible + ", CFRunLoopGetMain(), kCFRunLoopCommonModes",
                // CFNetwork, pour les proxys du système : rien n’y est demandé avant une vérification.
                "dlopen \"" + std::string(ixo::cheminCFNetwork) + "\", 9",
                "+[NSAutoreleasePool new]",
                "+[NSEvent modifierFlags]",
                "+[NSApplication sharedApplication]",
                "-[NSApplication setActivationPolicy:] 0",
                "-[NSApplication setDelegate:] " + d,
                // Avant la boucle : le délégué reçoit aussi les clics sur les notifications, si
                // le paquet a un identifiant (sans lui, le système lèverait une exception).
                "+[NSBundle mainBundle]",
                "-[NSBundle bundleIdentifier]",
                "+[UNUserNotificationCenter currentNotificationCenter]",
                "-[UNUserNotificationCenter setDelegate:] " + d,
                // Les réglages de l’administrateur : chaque clé, seulement si un profil
                // l’impose à l’identifiant du paquet ; ici aucune, et tout est rendu.
                "+[NSBundle mainBundle]",
                "-[NSBundle bundleIdentifier]",
                "-[NSString UTF8String]",
                "dlopen \"" + std::string(ixo::cheminCoreFoundation) + "\", 9",
                "CFStringCreateWithCString NULL, \"example.ixo.bureau\", kCFStringEncodingUTF8",
                "CFStringCreateWithCString NULL, \"instance\", kCFStringEncodingUTF8",
                "CFPreferencesAppValueIsForced \"instance\", \"example.ixo.bureau\"",
                "CFPreferencesCopyAppValue \"instance\", \"example.ixo.bureau\"",
                "CFRelease <CFString \"instance\">",
                "CFStringCreateWithCString NULL, \"verrouillee\", kCFStringEncodingUTF8",
                "CFPreferencesAppValueIsForced \"verrouillee\", \"example.ixo.bureau\"",
                "CFPreferencesCopyAppValue \"verrouillee\", \"example.ixo.bureau\"",
                "CFRelease <CFString \"verrouillee\">",
                "CFStringCreateWithCString NULL, \"proposerInstallation\", kCFStringEncodingUTF8",
                "CFPreferencesAppValueIsForced \"proposerInstallation\", \"example.ixo.bureau\"",
                "CFPreferencesCopyAppValue \"proposerInstallation\", \"example.ixo.bureau\"",
                "CFRelease <CFString \"proposerInstallation\">",
                "CFRelease <CFString \"example.ixo.bureau\">",
                "+[NSBundle mainBundle]",  // l’offre d’installation : hors d’un paquet, rien
                "-[NSBundle bundlePath]",
                "-[NSString UTF8String]",
                "+[WKWebViewConfiguration new]",
                "-[WKWebViewConfiguration userContentController]",
                "+[WKUserScript alloc]",
                chaine(ixo::scriptPontSansJeton()),
                "-[WKUserScript initWithSource:injectionTime:forMainFrameOnly:] " + scriptPont + ", 0, YES",
                "-[WKUserContentController addUserScript:] <WKUserScript 0 principal>",
                "+[WKUserScript alloc]",
                chaine(ixo::scriptNotifications(true)),
                "-[WKUserScript initWithSource:injectionTime:forMainFrameOnly:] " + notif + ", 0, YES",
                "-[WKUserContentController addUserScript:] <WKUserScript 0 principal>",
                "+[WKUserScript alloc]",
                chaine(ixo::scriptImpression()),
                "-[WKUserScript initWithSource:injectionTime:forMainFrameOnly:] " + impression + ", 0, YES",
                "-[WKUserContentController addUserScript:] <WKUserScript 0 principal>",
                "+[WKUserScript alloc]",
                "+[NSString stringWithUTF8String:] " + bulle,
                "-[WKUserScript initWithSource:injectionTime:forMainFrameOnly:] " + bulle + ", 1, YES",
                "-[WKUserContentController addUserScript:] <WKUserScript 1 principal>",
                chaine("ixo"),
                "-[WKUserContentController addScriptMessageHandler:name:] " + d + ", \"ixo\"",
                chaine(agent),
                "-[WKWebViewConfiguration setApplicationNameForUserAgent:] \"" + agent + "\"",
                "-[WKWebViewConfiguration preferences]",
                "-[WKPreferences setJavaScriptCanOpenWindowsAutomatically:] YES",
                "-[WKPreferences respondsToSelector:] @selector(setElementFullscreenEnabled:)",
                "-[WKPreferences setElementFullscreenEnabled:] YES",
                "+[NSWindow alloc]",
                "-[NSWindow initWithContentRect:styleMask:backing:defer:] {{0, 0}, {1280, 840}}, 15, 2, NO",
                "-[NSWindow setReleasedWhenClosed:] NO",
                chaine("ixo"),
                "-[NSWindow setTitle:] \"ixo\"",
                "-[NSWindow setMinSize:] {820, 600}",
                "-[NSWindow center]",
                chaine("ixo-fenetre-principale"),
                "-[NSWindow setFrameAutosaveName:] \"ixo-fenetre-principale\"",
                "+[WKWebView alloc]",
                "-[WKWebView initWithFrame:configuration:] {{0, 0}, {1280, 840}}, " + configuration,
                "-[WKWebView setAutoresizingMask:] 18",
                "-[WKWebView setNavigationDelegate:] " + d,
                "-[WKWebView setUIDelegate:] " + d,
                "-[WKWebView setAllowsBackForwardNavigationGestures:] YES",
                // La vue dans le conteneur de la barre de recherche, tenue par des contraintes.
                "+[IxoConteneurRecherche alloc]",
                "-[IxoConteneurRecherche initWithFrame:] {{0, 0}, {1280, 840}}",
                "-[IxoConteneurRecherche setAutoresizingMask:] 18",
                "-[IxoConteneurRecherche addSubview:] " + vueWeb,
                "-[WKWebView setTranslatesAutoresizingMaskIntoConstraints:] NO",
                "-[WKWebView leadingAnchor]",
                "-[IxoConteneurRecherche leadingAnchor]",
                "-[NSLayoutXAxisAnchor constraintEqualToAnchor:] <NSLayoutXAxisAnchor>",
                "-[NSLayoutConstraint setActive:] YES",
                "-[WKWebView trailingAnchor]",
                "-[IxoConteneurRecherche trailingAnchor]",
                "-[NSLayoutXAxisAnchor constraintEqualToAnchor:] <NSLayoutXAxisAnchor>",
                "-[NSLayoutConstraint setActive:] YES",
                "-[WKWebView bottomAnchor]",
                "-[IxoConteneurRecherche bottomAnchor]",
                "-[NSLayoutYAxisAnchor constraintEqualToAnchor:] <NSLayoutYAxisAnchor>",
                "-[NSLayoutConstraint setActive:] YES",
                "-[WKWebView topAnchor]",
                "-[IxoConteneurRecherche topAnchor]",
                "-[NSLayoutYAxisAnchor constraintEqualToAnchor:] <NSLayoutYAxisAnchor>",
                "-[NSLayoutConstraint retain]",
                "-[NSLayoutConstraint setActive:] YES",
                "-[NSWindow setContentView:] " + conteneur,
                "+[NSEvent addLocalMonitorForEventsMatchingMask:handler:] " + std::to_string((1ul << 22) | (1ul << 30)) +
                    ", " + bloc,
                chaine(ixo::scriptReveil),
                "-[WKWebView evaluateJavaScript:completionHandler:] " + sim::chaineCitee(ixo::scriptReveil) + ", nil",
                // La décision dans applicationDidFinishLaunching:, que run envoie.
                "-[NSApplication run]",
                chaine("ixo"),
                "-[NSWindow setTitle:] \"ixo\"",
                "+[NSString stringWithUTF8String:] " + html,
                "-[WKWebView loadHTMLString:baseURL:] " + html + ", nil",
                "-[NSWindow makeKeyAndOrderFront:] nil",
                "-[NSApplication activateIgnoringOtherApps:] YES",
                "-[NSAutoreleasePool drain]",
            }));
  EXPECT_TRUE(ixo::etatPrincipal().surAccueil());
  // Le raccourci de « Changer d’instance… », Commande, Majuscule et E, écrit ici.
  EXPECT_EQ(ixo::htmlAccueil, ixo::pageAccueil("<kbd>⌘</kbd> <kbd>⇧</kbd> <kbd>E</kbd>"));
  auto* f = sim::comme<sim::Fenetre>(s(ixo::fenetre));
  EXPECT_TRUE(f->visible && f->cle);
  EXPECT_EQ(f->vueContenu.get(), s(ixo::conteneurDe(ixo::fenetre)));
  EXPECT_EQ(f->premierRepondeur, s(ixo::vue));
  // L’astuce est posée dès son installation ; rien d’autre n’est écrit, rien n’est cherché.
  EXPECT_EQ(lire(dossierAppli() / "astuce-dock"), "1");
  EXPECT_FALSE(std::filesystem::exists(fichierConfig()));
  EXPECT_EQ(requetes_, 0);
}

TEST_F(Lancement, AstuceDejaVueEtSystemeSansPleinEcranDElement) {
  ecrire(dossierAppli() / "astuce-dock", "1");
  sim::retirerMethode("WKPreferences", "setElementFullscreenEnabled:");
  ASSERT_EQ(lancer(), EXIT_SUCCESS);
  auto scripts = sim::journal("addUserScript:");
  ASSERT_EQ(scripts.size(), 3u);  // le pont, les notifications et window.print(), sans l’astuce
  for (const auto& script : scripts)
    EXPECT_EQ(script.texte(), "-[WKUserContentController addUserScript:] <WKUserScript 0 principal>");
  EXPECT_EQ(sim::journal("respondsToSelector:").size(), 1u);
  EXPECT_TRUE(sim::journal("setElementFullscreenEnabled:").empty());
  // Le démarrage va jusqu’au bout.
  EXPECT_EQ(chargements(), accueil());
  auto fin = sim::lignes();
  EXPECT_EQ(std::vector<std::string>(fin.end() - 3, fin.end()),
            (std::vector<std::string>{"-[NSWindow makeKeyAndOrderFront:] nil",
                                      "-[NSApplication activateIgnoringOtherApps:] YES", "-[NSAutoreleasePool drain]"}));
}

TEST_F(Lancement, InstanceMemoriseeVerifieePuisOuverte) {
  ecrire(fichierConfig(), R"({"last":"acme","recents":["beta","acme"]})");
  existants_ = {"acme.ixo.example"};
  ASSERT_EQ(lancer(), EXIT_SUCCESS);
  EXPECT_EQ(requetes_, 1);
  EXPECT_FALSE(ixo::etatPrincipal().surAccueil());
  EXPECT_EQ(chargements(), instance("acme.ixo.example"));
  EXPECT_EQ(sim::comme<sim::Fenetre>(s(ixo::fenetre))->titre, "ixo — acme.ixo.example");
  EXPECT_EQ(lire(fichierConfig()), "{\n  \"last\": \"acme\",\n  \"recents\": [\n    \"acme\",\n    \"beta\"\n  ]\n}");
  // La décision vient après la vue et avant que la fenêtre se montre.
  auto lignes = sim::lignes();
  auto rang = [&](const std::string& debut) {
    for (std::size_t i = 0; i < lignes.size(); ++i)
      if (lignes[i].starts_with(debut)) return i;
    return lignes.size();
  };
  EXPECT_LT(rang("-[NSWindow setContentView:]"), rang("-[WKWebView loadRequest:]"));
  EXPECT_LT(rang("-[WKWebView loadRequest:]"), rang("-[NSWindow makeKeyAndOrderFront:]"));
}

// Le processus web est déjà demandé quand la vérification interroge le DNS, et rien n'est
// chargé pour autant : la première page reste celle que la décision choisit.
TEST_F(Lancement, ProcessusWebDemandeAvantLaVerification) {
  ecrire(fichierConfig(), R"({"last":"acme","recents":["acme"]})");
  std::vector<std::string> scriptsAuDNS;
  const ixo::Resolveur precedent = ixo::remplacerResolveur([&](const std::string&) {
    scriptsAuDNS = sim::comme<sim::VueWeb>(s(ixo::vue))->scripts;
    return ixo::Resolution::trouve;
  });
  ASSERT_EQ(lancer(), EXIT_SUCCESS);
  ixo::remplacerResolveur(precedent);
  EXPECT_EQ(scriptsAuDNS, std::vector<std::string>{ixo::scriptReveil});
  EXPECT_EQ(chargements(), instance("acme.ixo.example"));
}

TEST_F(Lancement, MajusculeOuCommutateurMontrentLAccueil) {
  const std::string reglages = R"({"last":"acme","recents":["acme"]})";
  struct Cas {
    NSUInteger touches;
    std::vector<std::string> arguments;
    bool accueil;
  } cas[] = {
      {0x20000, {}, true},                  // Majuscule
      {0x120000 | 0x100, {}, true},         // Majuscule avec Commande et d’autres bits
      {0, {"--CHANGER"}, true},
      {0, {"/Reset"}, true},
      {0x100000, {}, false},                // Commande seule ne force rien
      {0x40000, {"acme"}, false},           // Contrôle seul non plus
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << std::hex << c.touches << " " << testing::PrintToString(c.arguments));
    sim::reinitialiser();
    ixo::poserReglages(nullptr);
    ecrire(fichierConfig(), reglages);
    existants_ = {"acme.ixo.example"};
    requetes_ = 0;
    sim::reponses().modificateurs = c.touches;
    ASSERT_EQ(lancer(c.arguments), EXIT_SUCCESS);
    if (c.accueil) {
      EXPECT_EQ(chargements(), accueil());
      EXPECT_EQ(requetes_, 0);
      EXPECT_EQ(lire(fichierConfig()), reglages);  // rien d’écrit
    } else {
      EXPECT_EQ(chargements(), instance("acme.ixo.example"));
      EXPECT_EQ(requetes_, 1);
    }
    // La touche est lue avant que l’application existe.
    auto lignes = sim::lignes();
    // Après les cinq cadres, l’écoute du réseau et la réserve.
    EXPECT_EQ(lignes[9], "+[NSEvent modifierFlags]");
    EXPECT_EQ(lignes[10], "+[NSApplication sharedApplication]");
  }
}

TEST_F(Lancement, VerificationEchoueeAccueilEtMessageEnAttente) {
  const std::string reglages = R"({"last":"acme","recents":["acme"]})";
  ecrire(fichierConfig(), reglages);
  ASSERT_EQ(lancer(), EXIT_SUCCESS);
  EXPECT_EQ(requetes_, 1);
  EXPECT_EQ(chargements(), refusee("acme.ixo.example"));
  EXPECT_EQ(lire(fichierConfig()), reglages);
  const ixo::config c = ixo::lireConfig();
  EXPECT_EQ(c.derniere, "acme");
  EXPECT_EQ(c.erreur, "Instance « acme.ixo.example » introuvable. Vérifiez l'orthographe.");
}

// Un résolveur que le test libère : jamais détruit, un fil en retard peut encore l’attendre.
struct Barriere {
  std::mutex m;
  std::condition_variable cv;
  bool libre = false;
  void liberer() {
    {
      std::lock_guard l(m);
      libre = true;
    }
    cv.notify_all();
  }
};
Barriere& barriereNeuve() {
  // Gardées jusqu’à la fin du processus, et atteignables : ce n’est pas une fuite.
  static auto* toutes = new std::vector<std::unique_ptr<Barriere>>;
  return *toutes->emplace_back(std::make_unique<Barriere>());
}
ixo::Resolveur resolveurRetenu(Barriere& b, std::set<std::string> existants) {
  return [&b, existants](const std::string& hote) {
    std::unique_lock l(b.m);
    b.cv.wait(l, [&] { return b.libre; });
    return existants.count(hote) ? ixo::Resolution::trouve : ixo::Resolution::introuvable;
  };
}


bool cachee() { return msg<ixo::BOOL>(ixo::vue, "isHidden"); }
std::vector<std::string> titres() {
  std::vector<std::string> t;
  for (auto& e : sim::journal("setTitle:")) t.push_back(e.arguments[0]);
  return t;
}

// La page chargée d’avance arrive pendant la vérification et essaie tout : parler à ixo,
// imprimer, une alerte, une question, la caméra, une fenêtre. Rien n’est fait ni montré ; la
// vérification dit non : l’accueil, la vue cachée jusqu’à ce qu’il soit validé, jamais le titre
// de l’instance.
TEST_F(Lancement, RefuseeLaPageDAvanceNeFaitRien) {
  ecrire(fichierConfig(), R"({"last":"acme","recents":["acme"]})");
  Barriere& b = barriereNeuve();
  const ixo::Resolveur precedent = ixo::remplacerResolveur(resolveurRetenu(b, {}));
  ASSERT_EQ(lancerSansAttendre({}, {[&] {
                                      EXPECT_FALSE(fenetreMontree());
                                      EXPECT_TRUE(cachee());
                                      EXPECT_EQ(sim::journal("loadRequest:").size(), 1u);
                                      sim::validerNavigation(s(ixo::vue));
                                      EXPECT_TRUE(sim::posterMessage(s(ixo::vue), "ixo",
                                                                     sim::chaine(R"({"method":"imprimer"})")));
                                      sim::alerteJS(s(ixo::vue), "Une alerte");
                                      EXPECT_FALSE(sim::confirmationJS(s(ixo::vue), "Continuer ?"));
                                      EXPECT_EQ(sim::demanderCapture(s(ixo::vue), sim::origine("acme.ixo.example"), 2), 2);
                                      id config = msg<id>(ixo::classe("WKWebViewConfiguration"), "new");
                                      EXPECT_EQ(sim::creerVue(s(ixo::vue), s(config),
                                                              sim::actionNavigation("https://acme.ixo.example/x"),
                                                              sim::caracteristiques(400.0, 300.0)),
                                                nullptr);
                                      EXPECT_TRUE(sim::impressionsLancees().empty());
                                      EXPECT_TRUE(sim::alertesMontrees().empty());
                                      EXPECT_TRUE(ixo::fenetresPopup.empty());
                                      EXPECT_FALSE(sim::bandeau(s(ixo::fenetre)).visible) << "ni son hôte";
                                      b.liberer();
                                      attendreFenetre();
                                    },
                                    [&] {
                                      EXPECT_TRUE(fenetreMontree());
                                      EXPECT_TRUE(cachee()) << "cachée jusqu’à l’accueil validé";
                                      EXPECT_FALSE(sim::bandeau(s(ixo::fenetre)).visible);
                                      sim::validerNavigation(s(ixo::vue));
                                      EXPECT_FALSE(cachee());
                                    }}),
            EXIT_SUCCESS);
  ixo::remplacerResolveur(precedent);
  std::vector<std::string> attendus = refusee("acme.ixo.example");
  attendus.push_back("-[WKWebView setHidden:] NO");
  EXPECT_EQ(chargements(), attendus);
  EXPECT_EQ(titres(), (std::vector<std::string>{"\"ixo\"", "\"ixo\""}));
  EXPECT_TRUE(sim::alertesMontrees().empty());
  EXPECT_EQ(ixo::lireConfig().erreur, "Instance « acme.ixo.example » introuvable. Vérifiez l'orthographe.");
}

// La vérification dit oui après que la page d’avance est arrivée : montrée telle quelle, sans
// second chargement, avec son titre et le secret du pont ; ce qu’elle a posté avant reste sans
// suite.
TEST_F(Lancement, AccepteeLaPageDAvanceMontreeSansSecondChargement) {
  ecrire(fichierConfig(), R"({"last":"acme","recents":["acme"]})");
  Barriere& b = barriereNeuve();
  const ixo::Resolveur precedent = ixo::remplacerResolveur(resolveurRetenu(b, {"acme.ixo.example"}));
  ASSERT_EQ(lancerSansAttendre({}, {[&] {
                                      sim::validerNavigation(s(ixo::vue));
                                      EXPECT_TRUE(sim::posterMessage(s(ixo::vue), "ixo",
                                                                     sim::chaine(R"({"method":"imprimer"})")));
                                      EXPECT_TRUE(cachee());
                                      b.liberer();
                                      attendreFenetre();
                                    },
                                    [&] {
                                      EXPECT_TRUE(fenetreMontree());
                                      EXPECT_FALSE(cachee());
                                      EXPECT_EQ(msg<id>(ixo::fenetre, "firstResponder"), ixo::vue) << "le clavier";
                                    }}),
            EXIT_SUCCESS);
  ixo::remplacerResolveur(precedent);
  EXPECT_EQ(chargements(), instance("acme.ixo.example"));
  EXPECT_TRUE(sim::impressionsLancees().empty());
  bool secret = false;
  for (auto& e : sim::journal("evaluateJavaScript:completionHandler:"))
    secret = secret || e.arguments[0].find("__ixoJeton") != std::string::npos;
  EXPECT_TRUE(secret) << "le secret du pont donné au document de l’instance";
}

// Les minuteurs que la boucle tient pour le délégué, vers ixoEcheance:.
std::vector<sim::Minuteur*> echeances() {
  std::vector<sim::Minuteur*> v;
  for (sim::id m : sim::minuteursActifs()) {
    auto* t = sim::comme<sim::Minuteur>(m);
    if (t->cible.get() == s(ixo::delegue) && t->selecteur == sim::selecteur("ixoEcheance:")) v.push_back(t);
  }
  return v;
}

// La décision attend le DNS, la boucle tournant : la fenêtre reste cachée, l’échéance de six
// secondes attend dans les modes communs ; la réponse passe par la file (ixoFile:), puis la
// fenêtre vient avec l’instance et l’échéance est retirée.
TEST_F(Lancement, RienNeSeMontreAvantLaReponse) {
  ecrire(fichierConfig(), R"({"last":"acme","recents":["acme"]})");
  Barriere& b = barriereNeuve();
  const ixo::Resolveur precedent = ixo::remplacerResolveur(resolveurRetenu(b, {"acme.ixo.example"}));
  ASSERT_EQ(lancerSansAttendre({}, {[&] {
                                      EXPECT_FALSE(fenetreMontree());
                                      // La page seule part, vue cachée.
                                      EXPECT_TRUE(sim::journal("loadHTMLString:baseURL:").empty());
                                      EXPECT_EQ(sim::journal("loadRequest:").size(), 1u);
                                      EXPECT_TRUE(cachee());
                                      const auto e = echeances();
                                      ASSERT_EQ(e.size(), 1u);
                                      EXPECT_EQ(e[0]->intervalle, 6.0);
                                      EXPECT_FALSE(e[0]->repete);
                                      EXPECT_EQ(e[0]->modes, std::vector<std::string>{"kCFRunLoopCommonModes"});
                                      b.liberer();
                                      attendreFenetre();
                                    },
                                    [&] {
                                      EXPECT_TRUE(fenetreMontree());
                                      EXPECT_TRUE(echeances().empty());
                                    }}),
            EXIT_SUCCESS);
  ixo::remplacerResolveur(precedent);
  EXPECT_EQ(chargements(), instance("acme.ixo.example"));
  auto lignes = sim::lignes();
  auto rang = [&](const std::string& debut) {
    for (std::size_t i = 0; i < lignes.size(); ++i)
      if (lignes[i].starts_with(debut)) return i;
    return lignes.size();
  };
  // La page part avant la réponse ; la réponse déposée retire l’échéance, puis la décision
  // montre la vue et la fenêtre.
  EXPECT_LT(rang("-[WKWebView loadRequest:]"), rang("-[IxoDelegue performSelectorOnMainThread:"));
  EXPECT_LT(rang("-[NSApplication run]"), rang("-[IxoDelegue performSelectorOnMainThread:"));
  EXPECT_LT(rang("-[IxoDelegue performSelectorOnMainThread:"), rang("-[NSTimer invalidate]"));
  EXPECT_LT(rang("-[NSTimer invalidate]"), rang("-[WKWebView setHidden:] NO"));
  EXPECT_LT(rang("-[WKWebView setHidden:] NO"), rang("-[NSWindow makeKeyAndOrderFront:]"));
}

// Le DNS ne répond pas : l’échéance échoit, même pendant une boîte modale (modes communs) ;
// l’accueil se montre avec le message de connexion ; la réponse qui arrive ensuite ne
// charge ni ne retient rien.
TEST_F(Lancement, EcheanceAuDemarrage) {
  const std::string reglages = R"({"last":"acme","recents":["acme"]})";
  ecrire(fichierConfig(), reglages);
  Barriere& b = barriereNeuve();
  const ixo::Resolveur precedent = ixo::remplacerResolveur(resolveurRetenu(b, {"acme.ixo.example"}));
  ASSERT_EQ(lancerSansAttendre({}, {[&] {
                                      EXPECT_FALSE(fenetreMontree());
                                      EXPECT_EQ(sim::declencherMinuteurs(sim::modeModal), 1);
                                      EXPECT_TRUE(fenetreMontree());
                                      EXPECT_EQ(chargements(), refusee("acme.ixo.example"));
                                      b.liberer();
                                      ASSERT_TRUE(sim::attendreLivraison(std::chrono::seconds(10)));
                                    },
                                    [] {}}),
            EXIT_SUCCESS);
  ixo::remplacerResolveur(precedent);
  EXPECT_EQ(chargements(), refusee("acme.ixo.example"));
  EXPECT_EQ(sim::journal("loadRequest:").size(), 1u);  // la page d’avance, arrêtée
  EXPECT_EQ(sim::journal("makeKeyAndOrderFront:").size(), 1u);
  EXPECT_EQ(lire(fichierConfig()), reglages);
  const ixo::config c = ixo::lireConfig();
  EXPECT_EQ(c.erreur, "Impossible de joindre acme.ixo.example. Vérifiez votre connexion Internet.");
  EXPECT_EQ(c.erreurNom, "acme");
  EXPECT_TRUE(c.erreurReseau);
}

// Une adresse que le système remet pendant la décision attend la fenêtre, puis s’ouvre comme
// toute adresse reçue après le démarrage.
TEST_F(Lancement, AdresseRemisePendantLaDecision) {
  ecrire(fichierConfig(), R"({"last":"acme","recents":["acme"]})");
  Barriere& b = barriereNeuve();
  const ixo::Resolveur precedent = ixo::remplacerResolveur(resolveurRetenu(b, {"acme.ixo.example"}));
  ASSERT_EQ(lancerSansAttendre({}, {[&] {
                                      sim::id url = sim::url("ixo://acme/page3");
                                      msg<void>(ixo::delegue, "application:openURLs:", ixo::appli,
                                                p(sim::tableau({url})));
                                      EXPECT_FALSE(fenetreMontree());
                                      // La seule page partie : celle que la décision vérifie.
                                      EXPECT_EQ(sim::journal("loadRequest:").size(), 1u);
                                      b.liberer();
                                      attendreFenetre();
                                      ASSERT_TRUE(sim::attendreLivraison(std::chrono::seconds(10)));
                                    },
                                    [] {}}),
            EXIT_SUCCESS);
  ixo::remplacerResolveur(precedent);
  const auto charges = sim::journal("loadRequest:");
  ASSERT_EQ(charges.size(), 2u);
  EXPECT_EQ(charges[0].texte(), "-[WKWebView loadRequest:] <NSURLRequest https://acme.ixo.example/>");
  EXPECT_EQ(charges[1].texte(), "-[WKWebView loadRequest:] <NSURLRequest https://acme.ixo.example/page3>");
}

TEST_F(Lancement, CadreIntrouvable) {
  struct Cas {
    ixo::Cadres cadres;
    std::string absent;
    std::vector<std::string> journal;
  } cas[] = {
      {{"/chemin/absent/Cocoa", ixo::cheminWebKit}, "/chemin/absent/Cocoa", {"dlopen \"/chemin/absent/Cocoa\", 9"}},
      {{ixo::cheminCocoa, "/chemin/absent/WebKit"},
       "/chemin/absent/WebKit",
       {"dlopen \"" + std::string(ixo::cheminCocoa) + "\", 9", "dlopen \"/chemin/absent/WebKit\", 9"}},
  };
  for (const auto& c : cas) {
    sim::reinitialiser();
    testing::internal::CaptureStderr();
    const int statut = lancer({}, {}, c.cadres);
    const std::string erreur = testing::internal::GetCapturedStderr();
    EXPECT_NE(statut, EXIT_SUCCESS);
    EXPECT_EQ(sim::lignes(), c.journal);  // rien d’autre : ni réserve, ni application, ni fenêtre
    EXPECT_TRUE(sim::fenetres().empty());
    EXPECT_TRUE(erreur.starts_with("Impossible de charger un cadre du système : " + c.absent + ": ")) << erreur;
    EXPECT_TRUE(erreur.ends_with("\n")) << erreur;
  }
}

TEST_F(Lancement, LaDerniereFenetreFermeeTermineLApplication) {
  EXPECT_EXIT(lancer({}, {[] { sim::fermerFenetre(s(ixo::fenetre)); }}), testing::ExitedWithCode(0), "");
}

// Dans un processus neuf (la classe n’y est pas encore créée) : sans NSObject, la classe
// déléguée ne peut naître, et le programme s’arrête avant toute fenêtre.
TEST(LancementSeul, ClasseDelegueImpossible) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::setenv("HOME", "/nonexistent/ixo-essai", 1);
        ASSERT_FALSE(ixo::chargerRuntime());
        sim::reinitialiser();
        sim::masquerClasse("NSObject");
        const char* argv[] = {"ixo"};
        const int statut = ixo::lancer(1, argv);
        const bool rien = sim::fenetres().empty() && !ixo::delegue && sim::journal("drain").size() == 1;
        std::fflush(nullptr);
        std::_Exit(rien ? statut : 99);
      },
      testing::ExitedWithCode(EXIT_FAILURE), "^Classe NSObject introuvable\\.\n$");
}

// Le vrai exécutable : il charge runtime et cadres par leurs chemins, sans y être lié,
// démarre, et rend la main quand la boucle simulée n’a rien à faire.
TEST_F(Lancement, ExecutableSurLaPlateformeSimulee) {
  const std::string commande =
      "HOME='" + maison_.string() + "' '" + IXO_MAC_EXECUTABLE + "' 2>'" + (maison_ / "erreurs").string() + "'";
  const int brut = std::system(commande.c_str());
  ASSERT_TRUE(WIFEXITED(brut));
  EXPECT_EQ(WEXITSTATUS(brut), 0);
  EXPECT_EQ(lire(maison_ / "erreurs"), "");
  EXPECT_EQ(lire(dossierAppli() / "astuce-dock"), "1");
  EXPECT_FALSE(std::filesystem::exists(fichierConfig()));
}

}  // namespace
