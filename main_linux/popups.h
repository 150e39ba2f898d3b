#pragma once
// Fenêtres surgissantes : demandées par les pages, fermées par elles.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace ixo {

void connecterFenetresDemandees(WebKitUserContentManager* ucm);
GtkWidget* creer_cb(WebKitWebView* ouvrante, WebKitNavigationAction* action, gpointer);
void fermerVue_cb(WebKitWebView* v, gpointer);

}  // namespace ixo
