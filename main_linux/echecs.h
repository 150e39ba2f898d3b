#pragma once
// Échecs de chargement et arrêts du processus web : notre page d'erreur, ses essais.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace ixo {

gboolean echecChargement_cb(WebKitWebView* v, WebKitLoadEvent evenement, const char* uri, GError* erreur,
                            gpointer);
// Un document validé dans v : vrai si c’est notre page d’erreur ; sinon les essais cessent.
bool documentValideEchec(WebKitWebView* v);
void oublierEchec(WebKitWebView* v);
// Le processus web de v s’est arrêté : rechargée une fois par minute, sinon notre page.
void processusArrete_cb(WebKitWebView* v, WebKitWebProcessTerminationReason raison, gpointer);
void reessayerPrincipale();
void navigateurErreurPrincipale();  // l’adresse de la page d’erreur de vue, au navigateur
// Le retour du réseau relance aussitôt les essais en attente, et l’échec montré par l’accueil.
void surveillerReseau();

}  // namespace ixo
