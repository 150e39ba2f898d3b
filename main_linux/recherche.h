#pragma once
// La barre de recherche dans la page.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace ixo {

// La vue dans une boîte, sous sa barre de recherche : c'est la boîte qui entre dans la fenêtre.
GtkWidget* habillerVue(WebKitWebView* v);
// Une action du menu de recherche (étiquettes de common/menus.h) pour cette vue.
void rechercher(WebKitWebView* v, long etiquette);

}  // namespace ixo
