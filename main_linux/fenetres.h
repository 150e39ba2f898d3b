#pragma once
// Fenêtres et vues web, et ce que la vue principale montre : etatPrincipal() en tient la
// règle, ces fonctions l'appliquent. Fil principal seulement.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string>

#include "common/vue_principale.h"

namespace ixo {

// Étape du démarrage, datée sur l'horloge monotone (µs) : visible avec G_MESSAGES_DEBUG=ixo,
// pour voir où passe le temps entre le lancement et la page affichée.
void jalon(const char* etape);
GtkWindow* nouvelleFenetre(const std::string& titre, int largeur, int hauteur);
WebKitWebView* nouvelleVuePrincipale(WebKitNetworkSession* session, WebKitUserContentManager* ucm,
                                      WebKitSettings* reglages);
WebKitWebView* nouvelleVueLiee(WebKitWebView* ouvrante);
void afficherAccueil();
// Ce qu’une opération de etatPrincipal() demande à la vue principale.
void appliquer(const Effets& e);
void naviguer(const std::string& nom);
// Comme naviguer, vers une page de l'instance (adresse faite par lireCible).
void naviguerVers(const std::string& nom, const std::string& adresse);
// Échap sur l'accueil : retour en arrière à la page d'instance laissée, sans vérification.
void revenirInstance();
void evalJS(const std::string& script);
// Titre d’une fenêtre surgissante : il porte toujours l’hôte de son document.
void titrerPopup(WebKitWebView* v);
void ouvrirNavigateur(const std::string& adresse);
std::string hoteDe(const char* uri);

// Branche les gestionnaires de signaux communs à toutes les vues (principale et surgissantes).
void connecterVue(WebKitWebView* v);

// Taille de la fenêtre principale, gardée à sa fermeture et quand on quitte.
void sauverTailleFenetre();

}  // namespace ixo
