#include "main_darwin/zoom.h"

#include "common/zoom.h"
#include "common/zoom_memoire.h"
#include "main_darwin/etat.h"
#include "main_darwin/objc.h"

namespace ixo {

namespace {
std::string instanceZoom;  // l’instance montrée, vide sur l’accueil (rien n’y est gardé)
}  // namespace

void zoom(double (*pas)(double)) {
  // Les systèmes sans zoom de page ignorent simplement les trois actions.
  if (!vue || !repond(vue, "setPageZoom:")) return;
  const double z = pas(msg<double>(vue, "pageZoom"));
  msg<void>(vue, "setPageZoom:", z);
  if (!instanceZoom.empty()) memoriserZoom(instanceZoom, z);
}

void zoomInstance(const std::string& nom) {
  instanceZoom = nom;
  if (nom.empty() || !vue || !repond(vue, "setPageZoom:")) return;
  msg<void>(vue, "setPageZoom:", zoomMemorise(nom));
}

// Toujours vue : une fenêtre surgissante n’est jamais zoomée.
void zoomAvant() { zoom(&pasZoomAvant); }
void zoomArriere() { zoom(&pasZoomArriere); }
void zoomReel() { zoom(&pasZoomReel); }

}  // namespace ixo
