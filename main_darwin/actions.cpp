#include "main_darwin/actions.h"

#include <string>

#include "common/domaine.h"
#include "main_darwin/fenetres.h"

namespace ixo {

// Une seule fenêtre principale : fermée, l’application n’a plus rien à montrer.
bool terminerApresDerniereFenetre() { return true; }

// Sans question ni sauvegarde : l’instance reste mémorisée pour le prochain lancement.
void changerInstance() { afficherAccueil(); }

void aide() { ouvrirNavigateur("https://" + std::string(domaineService) + "/faq"); }

void site() { ouvrirNavigateur("https://" + std::string(domaineService) + "/"); }

}  // namespace ixo
