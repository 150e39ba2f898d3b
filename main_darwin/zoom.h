#pragma once
// Zoom de la vue principale, quelle que soit la fenêtre devant, gardé par instance.
#include <string>

namespace ixo {

// Applique un pas au facteur de vue ; rien sans vue ou sans zoom de page.
void zoom(double (*pas)(double));

void zoomAvant();
void zoomArriere();
void zoomReel();

// L’instance montrée (vide : l’accueil) ; son zoom gardé est rendu à la vue principale.
void zoomInstance(const std::string& nom);

// ⌘ + molette et pincement du pavé tactile sur la fenêtre principale, par un moniteur local
// d’événements : dans les mêmes bornes que les pas du menu.
void surveillerGestesZoom();

}  // namespace ixo
