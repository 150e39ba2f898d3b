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
  return *r;
}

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
  sim::declarerProtocole("NSApplicationDelegate");
  sim::surReinitialisation(&sim::remettreApplication);
  sim::surReinitialisation(&sim::remettreFenetres);
  sim::surReinitialisation(&sim::remettrePanneaux);
  sim::surReinitialisation(&sim::remettreEspace);
  sim::surReinitialisation(&sim::remettreImpression);
  sim::surReinitialisation(&sim::remettreReponses);
  sim::surReinitialisation(&sim::remettreRecherche);
  sim::surReinitialisation(&sim::remettreAnnonces);
}
