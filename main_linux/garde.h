#pragma once
#include <string>
#include <string_view>

#include "common/dispatch.h"

namespace ixo {

// WebKitGTK ne dit pas qui a posté un message : les cadres intérieurs postent dans le même
// gestionnaire que la page (les fenêtres surgissantes ont le leur, sans « ixo »). Le secret
// du pont écarte les cadres ; les méthodes de la page d'accueil ne valent en plus que pour
// le document d'accueil (about:blank, chargé sans adresse de base) qui porte son jeton.
EtatVue etatVue(bool surAccueil, std::string_view documentVue, const std::string& jetonAccueil,
                const std::string& dernierFichier);

}  // namespace ixo
