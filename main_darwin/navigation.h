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
// Un échec avant tout contenu : l’accueil (ouverture de l’instance) ou notre page d’erreur
// en place, à l’adresse qui a échoué, avec de nouveaux essais.
void echecProvisoire(id vueWeb, id erreur);
// Un document validé dans la vue : titre de la fenêtre principale, fin des essais s’il
// n’est pas notre page d’erreur.
void documentValide(id vueWeb);
// L’attente d’un essai est échue (performSelector:withObject:afterDelay:).
void repriseEchue(id vueWeb);
void reessayerPrincipale();
// Le réseau est revenu : chaque page d’erreur réessaie aussitôt, et l’accueil son échec.
void reessayerToutes();
// webViewWebContentProcessDidTerminate: : rechargée une fois par minute, sinon notre page.
void processusArrete(id vueWeb);
void navigateurErreurPrincipale();  // l’adresse de la page d’erreur de vue, au navigateur
void arreterReprise(id vueWeb);

}  // namespace ixo
