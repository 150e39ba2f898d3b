#pragma once
// Les réglages de l’administrateur sur macOS : les préférences de l’identifiant du paquet
// qu’un profil de configuration impose (CFPreferencesAppValueIsForced), et seulement elles.
#include "main_darwin/chemins.h"

namespace ixo {

// Au démarrage, avant toute décision : CoreFoundation chargé par son chemin, chaque clé de
// common/reglages_admin.h lue si elle est imposée ; les réglages posés, chaque écart au
// journal du système (NSLog). Sans identifiant de paquet ni CoreFoundation : aucun réglage.
void chargerReglagesAdmin(const char* chemin = cheminCoreFoundation);

}  // namespace ixo
