#pragma once
// Le bandeau des documents qui ne sont pas de l’instance de l’utilisateur, sous la barre de titre de chaque fenêtre : cadenas,
// hôte (son domaine en gras), « Ouvrir dans le navigateur » et, dans la fenêtre principale,
// « Revenir à l’instance ». Il montre, il ne bloque rien. Fil principal seulement.
#include "main_darwin/objc.h"

namespace ixo {

// Les symboles SF du cadenas ; ixo-verifier demande au système s’il les a.
inline constexpr const char* symboleChiffre = "lock.fill";
inline constexpr const char* symboleNonChiffre = "lock.open.fill";

// Posé caché sur la fenêtre de cette vue.
void installerBandeau(id fenetre, id vueWeb, bool principale);
// Selon l’origine du document de la vue ; nos pages ne sont jamais signalées.
void majBandeau(id vueWeb);
void oublierBandeau(id vueWeb);

// Actions des boutons : emetteur est le bouton, dans la fenêtre de sa vue.
void ouvrirDansNavigateur(id emetteur);
void revenirALInstance(id emetteur);

}  // namespace ixo
