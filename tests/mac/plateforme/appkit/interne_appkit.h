#pragma once
// Entre les fichiers d’AppKit simulé.
#include "tests/mac/plateforme/appkit/appkit.h"

namespace sim {

void apresFermeture();
bool envoyerAction(SEL action, id cible, id emetteur);
// Qui recevrait l’action, comme envoyerAction la cherche ; nul si personne.
id cibleAction(SEL action, id cible);
void inscrireFenetre(id fenetre);
void rendreCle(id fenetre);
void retirerContraintesDe(id vue);
// Une vue d’un accessoire de barre de titre caché : AppKit la saute dans la boucle du clavier.
bool dansAccessoireCache(id vue);

}  // namespace sim
