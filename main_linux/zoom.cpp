// Zoom de la vue principale : pas du menu, molette avec Contrôle, facteur gardé par instance.
#include "main_linux/zoom.h"

#include <string>

#include "common/zoom.h"
#include "common/zoom_memoire.h"
#include "main_linux/etat.h"

namespace ixo {
namespace {

std::string instanceZoom;  // l'instance montrée, vide sur l'accueil (rien n'y est gardé)
double cumulMolette = 0;

gboolean molette_cb(GtkEventControllerScroll* c, double, double dy, gpointer) {
  const GdkModifierType etat = gtk_event_controller_get_current_event_state(GTK_EVENT_CONTROLLER(c));
  if (!(etat & GDK_CONTROL_MASK)) {
    cumulMolette = 0;
    return FALSE;  // le défilement ordinaire
  }
  const int pas = pasMolette(cumulMolette, dy);
  if (pas > 0) zoomer(pasZoomAvant);
  if (pas < 0) zoomer(pasZoomArriere);
  return TRUE;
}

}  // namespace

void zoomer(double (*pas)(double)) {
  // Le zoom ne vise que la vue principale, quelle que soit la fenêtre au premier plan.
  if (!vue) return;
  const double z = pas(webkit_web_view_get_zoom_level(vue));
  webkit_web_view_set_zoom_level(vue, z);
  if (!instanceZoom.empty()) memoriserZoom(instanceZoom, z);
}

void zoomInstance(const std::string& nom) {
  instanceZoom = nom;
  if (vue && !nom.empty()) webkit_web_view_set_zoom_level(vue, zoomMemorise(nom));
}

void connecterMolette(WebKitWebView* v) {
  GtkEventController* c = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_VERTICAL);
  // Avant la vue : sinon la page défile d'abord.
  gtk_event_controller_set_propagation_phase(c, GTK_PHASE_CAPTURE);
  g_signal_connect(c, "scroll", G_CALLBACK(molette_cb), nullptr);
  gtk_widget_add_controller(GTK_WIDGET(v), c);
}

}  // namespace ixo
