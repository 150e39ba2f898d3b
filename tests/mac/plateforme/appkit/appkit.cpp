// Chargé par le chemin du cadre Cocoa : AppKit inscrit ses classes et ses protocoles.
#include "tests/mac/plateforme/appkit/appkit.h"

namespace sim {
void enregistrerApplication();
void enregistrerFenetres();
void enregistrerMenus();
void enregistrerPanneaux();
void enregistrerEspace();
void enregistrerAccessoires();
void enregistrerImpression();
void enregistrerRecherche();
void enregistrerAnnonces();
void remettreAnnonces();
void remettreRecherche();
void remettreImpression();
void remettreApplication();
void remettreFenetres();
void remettrePanneaux();
void remettreEspace();

Reponses& reponses() {
  static Reponses* r = new Reponses;
  // The object is never deleted, so it stays usable while static destructors run at exit.
  return *r;
}

// Assigns into the same object, so references already taken from reponses() remain valid and see
// the defaults.
static void remettreReponses() { reponses() = Reponses{}; }
}  // namespace sim

__attribute__((constructor)) static void chargerAppKit() {
  sim::enregistrerApplication();
  sim::enregistrerFenetres();
  sim::enregistrerMenus();
  sim::enregistrerPanneaux();
  sim::enregistrerEspace();
  sim::enregistrerAccessoires();
  sim::enregistrerImpression();
  sim::enregistrerRecherche();
  sim::enregistrerAnnonces();
  // https://developer.apple.com/documentation/appkit/nsapplicationdelegate
  sim::DeclarationProtocole("NSApplicationDelegate")
      .facultative<void, sim::id>("applicationWillFinishLaunching:")
      .facultative<void, sim::id>("applicationDidFinishLaunching:")
      .facultative<sim::NSUInteger, sim::id>("applicationShouldTerminate:")
      .facultative<sim::BOOL, sim::id>("applicationShouldTerminateAfterLastWindowClosed:")
      .facultative<void, sim::id, sim::id>("application:openURLs:");
  // Ce que la fenêtre demande à son délégué en se fermant.
  // https://developer.apple.com/documentation/appkit/nswindowdelegate
  sim::DeclarationProtocole("NSWindowDelegate")
      .facultative<sim::BOOL, sim::id>("windowShouldClose:")
      .facultative<void, sim::id>("windowWillClose:");
  // Ce que l’élément de menu demande à la cible de son action avant de partir.
  // https://developer.apple.com/documentation/appkit/nsmenuitemvalidation
  sim::DeclarationProtocole("NSMenuItemValidation").requise<sim::BOOL, sim::id>("validateMenuItem:");
  sim::surReinitialisation(&sim::remettreApplication);
  sim::surReinitialisation(&sim::remettreFenetres);
  sim::surReinitialisation(&sim::remettrePanneaux);
  sim::surReinitialisation(&sim::remettreEspace);
  sim::surReinitialisation(&sim::remettreImpression);
  sim::surReinitialisation(&sim::remettreReponses);
  sim::surReinitialisation(&sim::remettreRecherche);
  sim::surReinitialisation(&sim::remettreAnnonces);
}
