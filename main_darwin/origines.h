#pragma once
// À qui appartient le document que montre une vue : son origine, jugée par ixo et non par la
// page. Les pages d’ixo (l’accueil, la page d’erreur) n’appartiennent à aucun site.
#include "common/origine.h"
#include "main_darwin/objc.h"

namespace ixo {

// L’origine du document de la vue : celle de son adresse ; about:blank hérite de la page qui
// a ouvert la vue (fenêtre surgissante), opaque dans la vue principale hors de l’accueil.
Origine origineVue(id vueWeb);
// Un WKSecurityOrigin (protocol, host, port) tel que WebKit le donne ; opaque pour nil.
Origine origineWebKit(id origine);
void heriterOrigine(id vueWeb, const Origine& ouvrante);
void oublierOrigine(id vueWeb);

// À chaque document validé : notre page (accueil, erreur) ou un document du web.
void noterPageIxo(id vueWeb, bool pageIxo);
bool pageIxo(id vueWeb);

// La vue principale montre le document de l’instance de l’utilisateur (ni nos pages, ni une
// autre instance, ni un autre site) : lui seul a le secret du pont et les notices dans sa page.
bool documentInstance();

}  // namespace ixo
