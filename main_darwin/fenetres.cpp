#include "main_darwin/fenetres.h"

#include "common/accueil.h"
#include "common/instance.h"
#include "common/jeton.h"
#include "main_darwin/etat.h"
#include "main_darwin/navigation.h"
#include "main_darwin/origines.h"
#include "main_darwin/zoom.h"

namespace ixo {
namespace {

// Titrée (1), fermable (2), réductible (4), redimensionnable (8).
constexpr NSUInteger styleFenetre = 15;
constexpr NSUInteger stockageTampon = 2;
// Largeur (2) et hauteur (16) suivent la fenêtre.
constexpr NSUInteger suitLaFenetre = 18;

}  // namespace

id nouvelleFenetre(std::string_view titre, NSRect cadre) {
  id f = msg<id>(classe("NSWindow"), "alloc");
  f = msg<id>(f, "initWithContentRect:styleMask:backing:defer:", cadre, styleFenetre, stockageTampon, NO);
  // Fermée par l’utilisateur, la fenêtre doit rester un objet valide : on la garde.
  msg<void>(f, "setReleasedWhenClosed:", NO);
  msg<void>(f, "setTitle:", nsStr(titre));
  return f;
}

id nouvelleVue(id configuration, NSRect cadre) {
  id v = msg<id>(classe("WKWebView"), "alloc");
  v = msg<id>(v, "initWithFrame:configuration:", cadre, configuration);
  msg<void>(v, "setAutoresizingMask:", suitLaFenetre);
  msg<void>(v, "setNavigationDelegate:", delegue);
  msg<void>(v, "setUIDelegate:", delegue);
  msg<void>(v, "setAllowsBackForwardNavigationGestures:", YES);
  return v;
}

void afficherAccueil() {
  // Quitter une page d’instance affichée (ni en cours d’ouverture, ni page d’erreur) : Échap
  // sur l’accueil y ramènera. L’accueil rechargé sur lui-même garde ce qu’il savait.
  // Jamais un autre site ni une autre instance : Échap n’y ramènerait que pour en repartir.
  if (!surAccueil) retourInstance = !ouverture && jetonErreur.empty() && documentInstance();
  // Posé avant le chargement : un message de la page arrive toujours après.
  surAccueil = true;
  jetonAccueil = nouveauJeton();
  ouverture = false;
  arreterReprise(vue);  // l’accueil remplace la page d’erreur et ses essais
  zoomInstance("");
  msg<void>(fenetre, "setTitle:", nsStr(titreAccueil));
  msg<id>(vue, "loadHTMLString:baseURL:", nsStr(poserJeton(htmlAccueil, jetonAccueil)), nil);
}

void naviguer(const std::string& nom) { naviguerVers(nom, adresseInstance(nom)); }

void naviguerVers(const std::string& nom, const std::string& adresse) {
  surAccueil = false;
  retourInstance = false;
  jetonAccueil.clear();
  instanceCourante = nom;
  ouverture = true;
  msg<void>(fenetre, "setTitle:", nsStr(titreInstance(nom)));
  zoomInstance(nom);
  charger(vue, adresse);
}

void revenirInstance() {
  // L’accueil a été chargé par-dessus la page laissée : elle est l’entrée précédente.
  if (!surAccueil || !retourInstance) return;
  surAccueil = false;
  retourInstance = false;
  jetonAccueil.clear();
  msg<void>(fenetre, "setTitle:", nsStr(titreInstance(instanceCourante)));
  zoomInstance(instanceCourante);
  msg<id>(vue, "goBack");
}

void charger(id vueWeb, const std::string& adresse) {
  id requete = msg<id>(classe("NSURLRequest"), "requestWithURL:", nsURL(adresse));
  msg<id>(vueWeb, "loadRequest:", requete);
}

void evalJS(const std::string& script) {
  if (!vue) return;
  msg<void>(vue, "evaluateJavaScript:completionHandler:", nsStr(script), nil);
}

void ouvrirNavigateur(const std::string& adresse) {
  id espace = msg<id>(classe("NSWorkspace"), "sharedWorkspace");
  msg<BOOL>(espace, "openURL:", nsURL(adresse));
}

std::string hoteDe(id url) {
  if (!url) return {};
  return texteDe(msg<id>(url, "host"));
}

}  // namespace ixo
