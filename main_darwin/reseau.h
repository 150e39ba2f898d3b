#pragma once
// Hors ligne, le résolveur de macOS dit « introuvable » : SystemConfiguration dit s’il
// reste un chemin vers Internet, et la vérification d’une instance parle alors de connexion.
#include "main_darwin/chemins.h"

namespace ixo {

// Charge le cadre par son chemin et pose la sonde de common/nom ; sans le cadre ou ses
// fonctions, pas de sonde : la réponse du résolveur fait foi.
void installerSondeReseau(const char* chemin = cheminSystemConfiguration);

}  // namespace ixo
