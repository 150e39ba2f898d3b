// NSApplication, la boucle d’événements et la chaîne des répondeurs.
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "tests/mac/plateforme/appkit/appkit.h"
#include "tests/mac/plateforme/appkit/interne_appkit.h"

namespace sim {
namespace {

// This state sits outside the Application object because a test may prepare steps and launch
// addresses before sharedApplication has created anything.
struct EtatApplication {
  id application = nullptr;
  std::vector<std::function<void()>> etapes;
  bool lancee = false;                          // finishLaunching fait, pour ce test
  std::vector<std::string> adressesLancement;  // l’événement d’ouverture qui a lancé l’application
};

// Allocated once and not destroyed, since terminate: can call std::exit from inside a running
// step, while this state is still in use.
EtatApplication& etatApp() {
  static EtatApplication* e = new EtatApplication;
  return *e;
}

id sharedApplication(id self, SEL) {
  EtatApplication& e = etatApp();
  // The first call creates the instance from the class that received the message; later calls
  // return that same pointer, even after a reset.
  if (!e.application) e.application = allouerInstance(static_cast<Class>(self));
  return e.application;
}

BOOL setActivationPolicy(id self, SEL, NSInteger politique) {
  // Only 0, 1 and 2 are accepted. A value such as 3 returns NO and leaves the earlier policy in
  // place.
  if (politique < 0 || politique > 2) return NO;
  comme<Application>(self)->politique = politique;
  return YES;
}
void setDelegate(id self, SEL, id delegue) { comme<Application>(self)->delegue = delegue; }
id delegate(id self, SEL) { return comme<Application>(self)->delegue; }
// https://developer.apple.com/documentation/appkit/nsapplication/keywindow
id keyWindow(id self, SEL) {
  comme<Application>(self);
  return fenetreCle();
}

void activateIgnoringOtherApps(id self, SEL, BOOL) { comme<Application>(self)->activee = true; }
void setMainMenu(id self, SEL, id menu) { comme<Application>(self)->menuPrincipal = menu; }
id mainMenu(id self, SEL) { return comme<Application>(self)->menuPrincipal.get(); }
void setWindowsMenu(id self, SEL, id menu) { comme<Application>(self)->menuFenetres = menu; }
void setHelpMenu(id self, SEL, id menu) { comme<Application>(self)->menuAide = menu; }
id dockTile(id self, SEL) {
  auto* a = comme<Application>(self);
  if (!a->tuileDock) {
    a->tuileDock = allouerInstance(classeInterne("NSDockTile"));
    // The Ref now holds the tile, so the reference that came with the allocation is given back and
    // the application stays its only owner.
    relacher(a->tuileDock.get());
  }
  return a->tuileDock.get();
}
void setBadgeLabel(id self, SEL, id texte) {
  auto* t = comme<TuileDock>(self);
  t->etiquette = texte ? std::optional(comme<Chaine>(texte)->octets) : std::nullopt;
  // Clearing is recorded too: setting "3" and then nil leaves no current label, but a history of
  // "3" followed by an empty entry.
  t->etiquettesPosees.push_back(t->etiquette);
}
id badgeLabel(id self, SEL) {
  auto* t = comme<TuileDock>(self);
  return t->etiquette ? autoliberer(chaine(*t->etiquette)) : nullptr;
}
NSInteger requestUserAttention(id self, SEL, NSUInteger genre) {
  auto* a = comme<Application>(self);
  a->demandesAttention.push_back(genre);
  // The returned identifier is the rank of the request, starting at 1, not its kind. A reset
  // empties the list, so numbering starts again.
  return static_cast<NSInteger>(a->demandesAttention.size());
}

bool delegueRepond(Application* a, const char* nom) {
  // The nil test must come first, because the lookup reads the delegate's isa.
  return a->delegue && chercherMethode(a->delegue->isa, selecteur(nom));
}

// finishLaunching, au début de run : applicationWillFinishLaunching:, puis l’événement
// d’ouverture qui a lancé l’application (application:openURLs:), puis
// applicationDidFinishLaunching:.
// https://developer.apple.com/documentation/appkit/nsapplication/finishlaunching()
// https://developer.apple.com/documentation/appkit/nsapplicationdelegate/application(_:open:)
void finirLancement(Application* a) {
  // Autoreleased URLs created during launch are drained when this function returns, not left for
  // the first step.
  ReserveLocale reserve;
  if (delegueRepond(a, "applicationWillFinishLaunching:"))
    rappeler<void>(a->delegue, "applicationWillFinishLaunching:",
                   notification("NSApplicationWillFinishLaunchingNotification", a));
  std::vector<std::string> adresses;
  // Swapping consumes the addresses, so they are delivered at most once and are dropped if the
  // delegate does not implement application:openURLs:.
  adresses.swap(etatApp().adressesLancement);
  if (!adresses.empty() && delegueRepond(a, "application:openURLs:")) {
    std::vector<id> urls;
    // A text for which url gives nil is skipped, so the array may be shorter than the address
    // list, or even empty, and the delegate is still called.
    for (const auto& t : adresses)
      if (id u = url(t)) urls.push_back(autoliberer(u));
    id liste = tableau(urls);
    rappeler<void>(a->delegue, "application:openURLs:", static_cast<id>(a), liste);
    relacher(liste);
  }
  if (delegueRepond(a, "applicationDidFinishLaunching:"))
    rappeler<void>(a->delegue, "applicationDidFinishLaunching:",
                   notification("NSApplicationDidFinishLaunchingNotification", a));
}

// La vraie ne rend jamais la main ; celle-ci déroule le scénario du test, puis rend.
void run(id self, SEL) {
  auto* a = comme<Application>(self);
  if (a->enCours) abandonner("-[NSApplication run] : déjà en cours");
  a->enCours = true;
  if (!etatApp().lancee) {
    // Set before the callbacks, so lancementParAdresses is already refused inside them. A second
    // run in the same test skips the launch and only plays its steps.
    etatApp().lancee = true;
    finirLancement(a);
  }
  std::vector<std::function<void()>> etapes;
  // The steps are moved out before the loop. A step that calls scenario therefore prepares the
  // next run instead of altering the vector being iterated.
  etapes.swap(etatApp().etapes);
  for (auto& etape : etapes) {
    // With two steps the order is deliver, first step, deliver, second step, deliver. Each step
    // sees the effects of what the previous one queued.
    livrerTout();
    VersProgramme vers;
    ReserveLocale reserve;
    etape();
  }
  livrerTout();
  a->enCours = false;
}

void terminate(id self, SEL, id) {
  comme<Application>(self);
  // Buffered output is written before exit handlers run. std::exit does not return, so the
  // remaining steps of run are abandoned and the process status is 0.
  std::fflush(nullptr);
  std::exit(0);
}

// Actions standard : leur effet est l’entrée au journal.
void actionSansEffet(id, SEL, id) {}

}  // namespace

void enregistrerApplication() {
  // Registered first because NSApplication names it as its superclass.
  Classe<>("NSResponder", "NSObject").enregistrer();
  Classe<TuileDock>("NSDockTile", "NSObject")
      .filPrincipal()
      .instance<&setBadgeLabel>("setBadgeLabel:")
      .instance<&badgeLabel>("badgeLabel")
      .enregistrer();
  Classe<Application>("NSApplication", "NSResponder")
      .filPrincipal()
      .deClasse<&sharedApplication>("sharedApplication")
      .instance<&setActivationPolicy>("setActivationPolicy:")
      .instance<&setDelegate>("setDelegate:")
      .instance<&delegate>("delegate")
      .instance<&keyWindow>("keyWindow")
      .instance<&activateIgnoringOtherApps>("activateIgnoringOtherApps:")
      .instance<&setMainMenu>("setMainMenu:")
      .instance<&mainMenu>("mainMenu")
      .instance<&setWindowsMenu>("setWindowsMenu:")
      .instance<&setHelpMenu>("setHelpMenu:")
      .instance<&requestUserAttention>("requestUserAttention:")
      .instance<&dockTile>("dockTile")
      .instance<&run>("run")
      .instance<&terminate>("terminate:")
      .instance<&actionSansEffet>("hide:")
      .instance<&actionSansEffet>("hideOtherApplications:")
      .instance<&actionSansEffet>("unhideAllApplications:")
      .instance<&actionSansEffet>("orderFrontStandardAboutPanel:")
      .instance<&actionSansEffet>("orderFrontCharacterPalette:")
      .enregistrer();
}

// L’objet partagé survit d’un test à l’autre ; son état repart de zéro.
void remettreApplication() {
  etatApp().etapes.clear();
  etatApp().lancee = false;
  etatApp().adressesLancement.clear();
  // The pointer is null when no test has called sharedApplication yet; there is then no object
  // state to clear.
  if (auto* a = static_cast<Application*>(etatApp().application)) {
    a->politique.reset();
    a->delegue = nullptr;
    a->menuPrincipal = nullptr;
    a->menuFenetres = nullptr;
    a->menuAide = nullptr;
    // Dropping the tile also drops its label history; the next dockTile call builds a fresh one.
    a->tuileDock = nullptr;
    a->activee = false;
    a->demandesAttention.clear();
  }
}

id application() { return etatApp().application; }

std::optional<std::string> etiquetteDock() {
  auto* a = etatApp().application ? comme<Application>(etatApp().application) : nullptr;
  // Reading the label does not create the tile, unlike dockTile, so a test can observe the Dock
  // without changing it.
  if (!a || !a->tuileDock) return std::nullopt;
  return comme<TuileDock>(a->tuileDock.get())->etiquette;
}

// Replaces steps not yet played; it does not append to them.
void scenario(std::vector<std::function<void()>> etapes) { etatApp().etapes = std::move(etapes); }

void lancementParAdresses(std::vector<std::string> adresses) {
  if (etatApp().lancee) abandonner("lancementParAdresses : l’application a déjà fini son lancement");
  etatApp().adressesLancement = std::move(adresses);
}

// Quand la dernière fenêtre visible se ferme, AppKit demande au délégué s’il faut finir.
void apresFermeture() {
  auto* a = static_cast<Application*>(etatApp().application);
  // Outside run, closing windows asks nothing, so a test can close them freely before or after its
  // scenario.
  if (!a || !a->enCours || !a->delegue) return;
  // One window still visible is enough to stop here.
  for (id f : fenetres())
    if (static_cast<Fenetre*>(f)->visible) return;
  // The delegate method is optional; without it the application keeps running.
  if (!chercherMethode(a->delegue->isa, selecteur("applicationShouldTerminateAfterLastWindowClosed:"))) return;
  if (rappeler<BOOL>(a->delegue, "applicationShouldTerminateAfterLastWindowClosed:", static_cast<id>(a)))
    envoyer<void>(a, selecteur("terminate:"), static_cast<id>(nullptr));
}

// La cible, sinon la chaîne des répondeurs des messages d’action : le premier répondeur
// de la fenêtre clé et ses super-vues, la fenêtre, son délégué, l’application, son
// délégué (AppKit, « responder chain » des actions).
std::vector<id> chaineDesRepondeurs() {
  std::vector<id> candidats;
  if (id f = fenetreCle()) {
    auto* fen = static_cast<Fenetre*>(f);
    // A first responder equal to the window is skipped here, since the window is added just below
    // and would otherwise appear twice.
    if (id r = fen->premierRepondeur; r && r != f) {
      // Only views have a superVue, so a responder of another class is added alone and ends the
      // climb. For a button in a content view, the list begins with button, content view, window.
      for (id v = r; v; v = estSorteDe(v, classeInterne("NSView")) ? static_cast<Vue*>(v)->superVue : nullptr)
        candidats.push_back(v);
    }
    candidats.push_back(f);
    if (fen->delegue) candidats.push_back(fen->delegue);
  }
  if (auto* a = static_cast<Application*>(etatApp().application)) {
    candidats.push_back(a);
    if (a->delegue) candidats.push_back(a->delegue);
  }
  return candidats;
}

// An explicit target is the sole candidate: if it lacks the action, there is no fallback to the
// responder chain.
static std::vector<id> candidatsAction(id cible) { return cible ? std::vector<id>{cible} : chaineDesRepondeurs(); }

// Lookup only: it neither validates nor sends, and returns nil when no candidate implements the
// action.
id cibleAction(SEL action, id cible) {
  for (id c : candidatsAction(cible))
    if (chercherMethode(c->isa, action)) return c;
  return nullptr;
}

bool envoyerAction(SEL action, id cible, id emetteur) {
  for (id c : candidatsAction(cible)) {
    // The first candidate that implements the action settles the outcome. Later ones are not
    // tried, even if validation refuses.
    if (!chercherMethode(c->isa, action)) continue;
    // Un élément de menu est validé par la cible trouvée avant de partir : grisé, il ne
    // part pas (NSMenuItemValidation, validateMenuItem:).
    if (emetteur && estSorteDe(emetteur, classeInterne("NSMenuItem")) &&
        chercherMethode(c->isa, selecteur("validateMenuItem:")) && c->isa->nom != "NSMenuItem") {
      VersProgramme vers;
      ReserveLocale reserve;
      // The inner block closes the validation's pool before the action starts with its own.
      if (!envoyer<BOOL>(c, selecteur("validateMenuItem:"), emetteur)) return false;
    }
    std::string types = encodageDe(c->isa, sel_getName(action));
    // The action is sent as returning void with one object argument, so the declared signature
    // must match before the call is made.
    if (encodageNormalise(types) != "v@:@")
      abandonner(std::string("action ") + sel_getName(action) + " de " + c->isa->nom + " : encodage « " +
                 types + " », attendu « v@:@ »");
    VersProgramme vers;
    ReserveLocale reserve;
    envoyer<void>(c, action, emetteur);
    return true;
  }
  // Callers get the same false for an action nobody implements and for a refused menu item.
  return false;
}

}  // namespace sim
