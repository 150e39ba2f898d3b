#pragma once
// Recherche dans la page : WKWebView n’est que le client de la barre de recherche du
// système. Chaque fenêtre a son NSTextFinder, dont le conteneur (une sous-classe de NSView
// faite à l’exécution, NSTextFinderBarContainer) tient la vue web et, au besoin, la barre.
#include "main_darwin/geometrie.h"
#include "main_darwin/objc.h"

namespace ixo {

// La vue web dans son conteneur, contenu de la fenêtre ; le chercheur de la fenêtre ; la
// vue web premier répondeur. Rend le conteneur.
id installerRecherche(id fenetre, id vueWeb, NSRect cadre);
// La fenêtre fermée : son chercheur et son conteneur s’en vont.
void oublierRecherche(id fenetre);

// performTextFinderAction: (Rechercher…, suivant, précédent : l’étiquette de l’élément),
// pour la fenêtre clé.
void actionRecherche(id emetteur);
// validateMenuItem: : les éléments de recherche selon le chercheur de la fenêtre clé, les
// autres actions du délégué toujours permises.
bool validerElement(id element);

// Le conteneur de recherche de la fenêtre (nil sans lui), pour les tests et l’impression.
id conteneurDe(id fenetre);

}  // namespace ixo
