#pragma once
// Hors ligne, le résolveur de macOS dit « introuvable » : SystemConfiguration dit s’il
// reste un chemin vers Internet, et la vérification d’une instance parle alors de connexion.
#include <functional>

#include "main_darwin/chemins.h"

namespace ixo {

// Charge le cadre par son chemin et pose la sonde de common/nom ; sans le cadre ou ses
// fonctions, pas de sonde : la réponse du résolveur fait foi. Écoute aussi les changements
// du réseau sur la boucle principale, pour surRetourDuReseau.
void installerSondeReseau(const char* chemin = cheminSystemConfiguration);

// Appelée sur le fil principal chaque fois que le système annonce un chemin utilisable.
void surRetourDuReseau(std::function<void()> rappel);

}  // namespace ixo
