#include "main_darwin/telechargements.h"

namespace ixo {

// En attendant les règles des téléchargements (aucune navigation n’en devient un pour
// l’instant) : une destination nil annule, et WebKit a sa réponse.
void suivreTelechargement(id) {}

void choisirDestination(id, id, id fin) { appelerBloc(fin, nil); }

void telechargementFini(id) {}

void telechargementEchoue(id, id) {}

}  // namespace ixo
