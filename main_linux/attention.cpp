// À part : les en-têtes X11 définissent des macros (None, Status…) qui gênent ailleurs.
#include "main_linux/attention.h"

#include <gdk/x11/gdkx.h>

#include "common/telechargement.h"
#include "main_linux/etat.h"

namespace ixo {

namespace {
void actif_cb(GtkWindow* w, GParamSpec*, gpointer) {
  GdkSurface* s = gtk_native_get_surface(GTK_NATIVE(w));
  if (gtk_window_is_active(w) && s && GDK_IS_X11_SURFACE(s)) gdk_x11_surface_set_urgency_hint(s, FALSE);
}
}  // namespace

void demanderAttention() {
  if (!fenetre || gtk_window_is_active(fenetre)) return;
  GdkSurface* s = gtk_native_get_surface(GTK_NATIVE(fenetre));
  if (s && GDK_IS_X11_SURFACE(s)) {
    // GTK 4 n'a pas d'indice d'urgence hors de X11 ; il s'efface quand la fenêtre revient.
    static bool branche = false;
    if (!branche) g_signal_connect(fenetre, "notify::is-active", G_CALLBACK(actif_cb), nullptr);
    branche = true;
    gdk_x11_surface_set_urgency_hint(s, TRUE);
    return;
  }
  g_autoptr(GNotification) n = g_notification_new(std::string(titreNoticeSucces).c_str());
  g_application_send_notification(G_APPLICATION(appli), "telechargement", n);
}

}  // namespace ixo
