#pragma once
#include <webkit/webkit.h>

#include <vector>

namespace ixo {

// Une fenêtre entièrement couverte par d'autres ne montre rien de sa page : le moteur la tient
// alors pour cachée, comme celle d'une fenêtre réduite (minuteurs ralentis, animations et
// dessin arrêtés), et la retrouve visible dès qu'un pixel de la fenêtre se découvre. WebKitGTK
// ne le sait que d'une fenêtre réduite. Sous X11 sans compositeur, l'empilement des fenêtres du
// bureau le dit : chaque changement de l'empilement fait refaire le compte. Avec un compositeur
// (fenêtres translucides, ombres) ou sous Wayland, rien ne change.

// À la création de chaque vue, avant qu'elle soit montrée.
void suivreOccultation(WebKitWebView* v);

// Vrai quand la vue est tenue cachée parce que sa fenêtre est entièrement couverte.
bool vueOccultee(WebKitWebView* v);

struct Rectangle {
  long x = 0, y = 0, largeur = 0, hauteur = 0;
};

// Vrai si les rectangles, ensemble, couvrent chaque pixel de celui-ci (vide : jamais couvert).
bool entierementCouvert(const Rectangle& r, const std::vector<Rectangle>& dessus);

}  // namespace ixo
