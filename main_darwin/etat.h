#pragma once
// L’état partagé de la coquille, touché sur le fil principal seulement (delegue est
// aussi lu par surFilPrincipal, après avoir été posé une fois au démarrage).
#include "main_darwin/objc.h"

namespace ixo {

extern id delegue;  // l’unique instance de la classe déléguée

}  // namespace ixo
