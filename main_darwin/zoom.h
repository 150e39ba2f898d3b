#pragma once
// Zoom de la vue principale, quelle que soit la fenêtre devant.
namespace ixo {

// Applique un pas au facteur de vue ; rien sans vue ou sans zoom de page.
void zoom(double (*pas)(double));

void zoomAvant();
void zoomArriere();
void zoomReel();

}  // namespace ixo
