#pragma once
// Le zoom de la vue principale, gardé par instance.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string>

namespace ixo {

// Applique un pas à la vue principale et le garde pour l'instance montrée.
void zoomer(double (*pas)(double));
// L'instance montrée (vide : l'accueil) ; son zoom gardé est rendu à la vue.
void zoomInstance(const std::string& nom);
// Contrôle + molette sur la vue principale.
void connecterMolette(WebKitWebView* v);

}  // namespace ixo
