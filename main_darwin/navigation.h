#pragma once
// Politique de navigation des vues web : ce que WebKit demande avant et pendant une
// navigation, et l’échec d’un chargement avant son premier contenu.
#include "common/navigation.h"
#include "main_darwin/objc.h"

namespace ixo {

// decision : bloc void (^)(NSInteger), appelé une fois exactement.
void deciderAction(id vueWeb, id action, id decision);

// Ce que la fenêtre de cette vue a confié au système ; oublié quand la vue s’en va.
LimiteSysteme& limiteSysteme(id vueWeb);
void oublierLimite(id vueWeb);
void deciderReponse(id vueWeb, id reponse, id decision);
void echecProvisoire(id vueWeb, id erreur);

}  // namespace ixo
