// Chargé, Foundation inscrit ses classes dans le runtime, dans l’ordre des héritages.
#include "tests/mac/plateforme/foundation/foundation.h"

namespace sim {
// Registers the simulated Foundation classes as soon as the binary holding this code is loaded.
// enregistrerChaines comes first, as enregistrerMinuteurs already calls chaine() for its
// constants, and the remettre functions are handed to surReinitialisation to clear the state kept
// between tests.
void enregistrerChaines();
void enregistrerURL();
void enregistrerObjets();
void enregistrerFil();
void enregistrerDelais();
void remettreDelais();
void enregistrerMinuteurs();
void remettreMinuteurs();
void remettreObjets();
void remettreFil();
}  // namespace sim

__attribute__((constructor)) static void chargerFoundation() {
  sim::enregistrerChaines();
  sim::enregistrerURL();
  sim::enregistrerObjets();
  sim::enregistrerFil();
  sim::enregistrerDelais();
  sim::surReinitialisation(&sim::remettreDelais);
  sim::enregistrerMinuteurs();
  sim::surReinitialisation(&sim::remettreObjets);
  sim::surReinitialisation(&sim::remettreFil);
  sim::surReinitialisation(&sim::remettreMinuteurs);
}
