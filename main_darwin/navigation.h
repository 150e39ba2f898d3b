#pragma once
// Politique de navigation des vues web : ce que WebKit demande avant et pendant une
// navigation, et l’échec d’un chargement avant son premier contenu.
#include "common/navigation.h"
#include "main_darwin/objc.h"

namespace ixo {

// decision : bloc void (^)(NSInteger), appelé une fois exactement.
void deciderAction(id vueWeb, id action, id decision);

// Ce que l’arbre de fenêtres de cette vue a confié au système ; une fenêtre surgissante
// hérite de celui de l’ouvrante (action : la demande qui l’ouvre), et la vue est oubliée
// quand elle s’en va.
LimiteSysteme& limiteSysteme(id vueWeb);
void heriterLimite(id ouvrante, id nouvelle, id action);
void oublierLimite(id vueWeb);
// Un document principal validé dans la vue : ce qu’il rend aux limites (schémas, impression).
void nouveauDocumentLimites(id vueWeb);
// D’où part une action de navigation, et si elle vient d’un geste de l’utilisateur.
Cadre cadreAction(id action);
bool gesteAction(id action);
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
