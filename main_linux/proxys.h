#pragma once
// Les proxys que le système donne pour une adresse, tels que la vérification d'une instance
// les demande : le résolveur de proxys par défaut de GIO, celui que suit aussi le moteur.

namespace ixo {

// Pose le chercheur de la vérification (common/nom) ; avant toute vérification.
void installerChercheurProxys();

}  // namespace ixo
