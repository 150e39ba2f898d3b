#pragma once
// L’état partagé de la coquille, touché sur le fil principal seulement (delegue est
// aussi lu par surFilPrincipal, après avoir été posé une fois au démarrage). Rien de ce
// qu’il désigne n’est jamais libéré : tout vit jusqu’à la fin du processus.
#include <map>
#include <string>

#include "common/vue_principale.h"
#include "main_darwin/objc.h"

namespace ixo {

extern id appli;    // l’application partagée d’AppKit
extern id delegue;  // l’unique instance de la classe déléguée
extern id fenetre;  // la fenêtre principale
extern id vue;      // sa vue web

extern std::string htmlAccueil;  // la page d’accueil, rendue une fois au démarrage
// Ce que montre la vue principale : l’accueil ou l’instance, Échap, l’ouverture, la page
// d’erreur, le dernier téléchargement (common/vue_principale.h).
VuePrincipale& etatPrincipal();
// La vue principale charge d’avance la page du démarrage, que sa vérification n’a pas encore
// acceptée : rien de ce que cette page demande n’est fait.
bool anticipee(id vueWeb);

extern std::map<id, id> fenetresPopup;              // vue d’une fenêtre surgissante → sa fenêtre
extern std::map<id, std::string> telechargements;  // téléchargement → chemin de destination

}  // namespace ixo
