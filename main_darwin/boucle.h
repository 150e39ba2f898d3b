#pragma once
// La boucle d’AppKit, telle que le commun la demande : les dépôts passent par la file du fil
// principal (ixoFile:), les minuteurs sont des NSTimer qui rappellent ixoEcheance: du délégué.
#include <chrono>
#include <functional>

#include "common/boucle.h"
#include "main_darwin/objc.h"

namespace ixo {

const BouclePrincipale& bouclePrincipale();

// Un minuteur non répété dans les modes communs de la boucle principale : une boîte modale ou
// un menu ouvert ne l’arrêtent pas, comme les dépôts de performSelectorOnMainThread:.
std::function<void()> minuteurPrincipal(std::chrono::milliseconds delai, std::function<void()> tache);

// ixoEcheance: — le minuteur échu : sa tâche, une fois.
void echeanceMinuteur(id minuteur);

}  // namespace ixo
