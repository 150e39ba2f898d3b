#pragma once
#include <string>
#include <string_view>

#include "common/dispatch.h"

namespace ixo {

// WebKitGTK ne dit pas qui a posté un message : les vues surgissantes liées et les cadres
// intérieurs postent dans le même gestionnaire. On ne peut se fier qu'au document que la
// vue principale affiche ; les méthodes de la page d'accueil ne valent que s'il s'agit
// du document d'accueil (about:blank, chargé sans adresse de base).
EtatVue etatVue(bool surAccueil, std::string_view documentVue, const std::string& dernierFichier);

}  // namespace ixo
