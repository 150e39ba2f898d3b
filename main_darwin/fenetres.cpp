#include "main_darwin/fenetres.h"

#include "common/accueil.h"
#include "common/instance.h"
#include "common/jeton.h"
#include "common/pont.h"
#include "main_darwin/bandeau.h"
#include "main_darwin/etat.h"
#include "main_darwin/navigation.h"
#include "main_darwin/notifications.h"
#include "main_darwin/origines.h"
#include "main_darwin/zoom.h"

namespace ixo {
namespace {

// Titrée (1), fermable (2), réductible (4), redimensionnable (8).
constexpr NSUInteger styleFenetre = 15;
constexpr NSUInteger stockageTampon = 2;
// Largeur (2) et hauteur (16) suivent la fenêtre.
constexpr NSUInteger suitLaFenetre = 18;

// La page laissée : son entrée la plus proche en arrière (une page ouverte sans geste peut
// s’être glissée entre elles) ; sans elle, la même adresse, qui vient de la vue et non d’un
// message.
void revenirA(const std::string& page) {
  id liste = msg<id>(msg<id>(vue, "backForwardList"), "backList");
  for (NSUInteger n = msg<NSUInteger>(liste, "count"); n > 0; --n) {
    id entree = msg<id>(liste, "objectAtIndex:", n - 1);
    if (texteDe(msg<id>(msg<id>(entree, "URL"), "absoluteString")) == page) {
      msg<id>(vue, "goToBackForwardListItem:", entree);
      return;
    }
  }
  charger(vue, page);
}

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

void appliquer(const Effets& e) {
  // Cachée avant de charger : rien de la page ne se dessine.
  if (e.visible == false) msg<void>(vue, "setHidden:", YES);
  if (e.oublierEchec) arreterReprise(vue);
  if (e.zoom) zoomInstance(*e.zoom);
  if (e.titre) msg<void>(fenetre, "setTitle:", nsStr(*e.titre));
  if (e.accueil) msg<id>(vue, "loadHTMLString:baseURL:", nsStr(poserJeton(htmlAccueil, *e.accueil)), nil);
  if (e.adresse) charger(vue, *e.adresse);
  if (e.retourA) revenirA(*e.retourA);
  if (e.secretPour) evalJS(scriptJetonPont(*e.secretPour));
  // La page chargée d’avance ne se voit qu’acceptée ; refusée, la vue reste cachée jusqu’à
  // l’accueil qui la remplace.
  if (e.visible == true) {
    msg<void>(vue, "setHidden:", NO);
    // Cachée, elle n’avait pas pu prendre le clavier : la page le reçoit dès qu’elle se montre.
    msg<BOOL>(fenetre, "makeFirstResponder:", vue);
    // Ce qui suit l’instance du document, que l’acceptation vient de nommer.
    majBandeau(vue);
    badgeDuTitre();
  }
}

void afficherAccueil() { appliquer(etatPrincipal().afficherAccueil()); }

void naviguer(const std::string& nom) { naviguerVers(nom, adresseInstance(nom)); }

void naviguerVers(const std::string& nom, const std::string& adresse) {
  appliquer(etatPrincipal().naviguer(nom, adresse));
}

void revenirInstance() { appliquer(etatPrincipal().revenir()); }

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
