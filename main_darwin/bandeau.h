#pragma once
// Le bandeau des pages hors du service, sous la barre de titre de chaque fenêtre : cadenas,
// hôte (son domaine en gras), « Ouvrir dans le navigateur » et, dans la fenêtre principale,
// « Revenir à l’instance ». Il montre, il ne bloque rien. Fil principal seulement.
#include "main_darwin/objc.h"

namespace ixo {

// Posé caché sur la fenêtre de cette vue.
void installerBandeau(id fenetre, id vueWeb, bool principale);
// Selon le document de la vue ; pageErreur : notre page d’erreur, jamais signalée.
void majBandeau(id vueWeb, bool pageErreur);
void oublierBandeau(id vueWeb);

// Actions des boutons : emetteur est le bouton, dans la fenêtre de sa vue.
void ouvrirDansNavigateur(id emetteur);
void revenirALInstance(id emetteur);

}  // namespace ixo
