#pragma once
// Politique de navigation des vues web : ce que WebKit demande avant et pendant une
// navigation, et l’échec d’un chargement avant son premier contenu.
#include "main_darwin/objc.h"

namespace ixo {

// decision : bloc void (^)(NSInteger), appelé une fois exactement.
void deciderAction(id vueWeb, id action, id decision);
void deciderReponse(id vueWeb, id reponse, id decision);
void echecProvisoire(id vueWeb, id erreur);

}  // namespace ixo
