#pragma once
// À qui appartient le document que montre une vue : son origine, jugée par ixo et non par la
// page. Les pages d'ixo (l'accueil, la page d'erreur) n'appartiennent à aucun site.
#include <webkit/webkit.h>

#include "common/origine.h"

namespace ixo {

// L'origine du document de v : celle de son adresse ; about:blank hérite de la page qui a
// ouvert la vue (fenêtre surgissante), opaque dans la vue principale hors de l'accueil.
Origine origineVue(WebKitWebView* v);
// À la création d'une fenêtre surgissante : l'origine de la page qui l'ouvre.
void heriterOrigine(WebKitWebView* v, const Origine& ouvrante);
void oublierOrigine(WebKitWebView* v);

// À chaque document validé d'une fenêtre surgissante : notre page d'erreur ou un document du
// web (la vue principale le sait par etatPrincipal()).
void noterPageIxo(WebKitWebView* v, bool pageIxo);
bool pageIxo(WebKitWebView* v);

// La vue principale montre le document de l'instance de l'utilisateur (ni l'accueil, ni notre
// page d'erreur, ni une autre instance, ni un autre site) : lui seul a le secret du pont, les
// notices dans sa page et le compte de son titre.
bool documentInstance();

}  // namespace ixo
