#pragma once
#include <string>
#include <string_view>

#include "common/dispatch.h"

namespace ixo {

// WebKitGTK ne dit pas qui a posté un message : les cadres intérieurs et les fenêtres
// surgissantes postent dans le même gestionnaire que la page. Le secret du pont, donné au
// seul cadre principal de la vue principale, les écarte ; les méthodes de la page d'accueil
// ne valent que pour le document d'accueil (about:blank, chargé sans adresse de base) qui
// porte son jeton.
EtatVue etatVue(bool surAccueil, std::string_view documentVue, const std::string& jetonAccueil,
                const std::string& dernierFichier, const std::string& jetonErreur = {});

}  // namespace ixo
