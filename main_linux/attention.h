#pragma once
// Demande d'attention au bureau (X11 : l'indice d'urgence).
#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace ixo {

// La fenêtre principale demande l'attention du bureau (téléchargement fini, notification).
void demanderAttention();

}  // namespace ixo
