#pragma once
// Zoom de la vue principale, quelle que soit la fenêtre devant.
namespace ixo {

void zoomAvant();
void zoomArriere();
void zoomReel();

}  // namespace ixo
