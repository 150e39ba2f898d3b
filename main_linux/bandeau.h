#pragma once
// Le bandeau d'origine sous lequel une vue montre un document qui n'est pas de l'instance.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace ixo {

// La vue sous son bandeau, caché tant que la page est de l'instance ; la vue principale avec
// ses avis (main_linux/avis.h) par-dessus.
GtkWidget* habiller(WebKitWebView* v, bool principale);
// Montre ou cache le bandeau de v selon l'origine de son document (caché pour nos pages).
void majBandeau(WebKitWebView* v);
const char* texteBandeau(WebKitWebView* v);  // nul quand il est caché

}  // namespace ixo
