#pragma once
// Fenêtres et vues web, et ce que la vue principale montre : la page d’accueil ou une
// instance, avec le titre de la fenêtre ; etatPrincipal() en tient la règle, ces fonctions
// l’appliquent. Fil principal seulement.
#include <string>
#include <string_view>

#include "common/vue_principale.h"
#include "main_darwin/geometrie.h"
#include "main_darwin/objc.h"

namespace ixo {

// Titrée, fermable, réductible, redimensionnable ; gardée à la fermeture ; pas montrée.
id nouvelleFenetre(std::string_view titre, NSRect cadre);
// Suit la taille de sa fenêtre ; delegue en est le délégué de navigation et d’interface.
id nouvelleVue(id configuration, NSRect cadre);

// Ce qu’une opération d’etatPrincipal() demande, dans l’ordre de Effets.
void appliquer(const Effets& effets);
void afficherAccueil();
// nom : un nom d’instance déjà normalisé et accepté.
void naviguer(const std::string& nom);
// Comme naviguer, vers une page de l’instance (adresse faite par lireCible).
void naviguerVers(const std::string& nom, const std::string& adresse);
// Échap sur l’accueil : retour en arrière à la page d’instance laissée, sans vérification.
void revenirInstance();
void charger(id vueWeb, const std::string& adresse);
// Sans résultat observé ; rien tant que la vue principale n’existe pas.
void evalJS(const std::string& script);
// L’application par défaut du système pour cette adresse (navigateur, courrier…).
void ouvrirNavigateur(const std::string& adresse);
std::string hoteDe(id url);  // vide pour nil ou une adresse sans hôte

}  // namespace ixo
