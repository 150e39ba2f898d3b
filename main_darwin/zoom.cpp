#include "main_darwin/zoom.h"

#include "common/zoom.h"
#include "main_darwin/etat.h"
#include "main_darwin/objc.h"

namespace ixo {

void zoom(double (*pas)(double)) {
  // Les systèmes sans zoom de page ignorent simplement les trois actions.
  if (!vue || !repond(vue, "setPageZoom:")) return;
  const double z = msg<double>(vue, "pageZoom");
  msg<void>(vue, "setPageZoom:", pas(z));
}

// Toujours vue : une fenêtre surgissante n’est jamais zoomée.
void zoomAvant() { zoom(&pasZoomAvant); }
void zoomArriere() { zoom(&pasZoomArriere); }
void zoomReel() { zoom(&pasZoomReel); }

}  // namespace ixo
