#pragma once
// L’état partagé de la coquille, touché sur le fil principal seulement (delegue est
// aussi lu par surFilPrincipal, après avoir été posé une fois au démarrage). Rien de ce
// qu’il désigne n’est jamais libéré : tout vit jusqu’à la fin du processus.
#include <map>
#include <string>

#include "main_darwin/objc.h"

namespace ixo {

extern id appli;    // l’application partagée d’AppKit
extern id delegue;  // l’unique instance de la classe déléguée
extern id fenetre;  // la fenêtre principale
extern id vue;      // sa vue web

// Vrai depuis le dernier afficherAccueil, faux depuis le dernier naviguer ; rien d’autre
// ne l’écrit.
extern bool surAccueil;
extern std::string htmlAccueil;     // la page d’accueil, rendue une fois au démarrage
extern std::string jetonAccueil;    // jeton de l’accueil affiché en dernier, vide depuis naviguer
extern std::string dernierFichier;  // le dernier téléchargement terminé, vide avant
extern std::string instanceCourante;  // le dernier nom passé à naviguer
extern bool ouverture;                // naviguer attend encore son premier document validé
extern std::string jetonErreur;       // jeton de la page d’erreur de vue, vide sans elle
extern bool retourInstance;           // l’accueil affiché a été atteint d’une page d’instance

extern std::map<id, id> fenetresPopup;              // vue d’une fenêtre surgissante → sa fenêtre
extern std::map<id, std::string> telechargements;  // téléchargement → chemin de destination

}  // namespace ixo
