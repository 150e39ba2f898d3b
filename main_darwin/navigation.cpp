#include "main_darwin/navigation.h"

#include <map>

#include "common/config.h"
#include "common/navigation.h"
#include "main_darwin/etat.h"
#include "main_darwin/fenetres.h"

namespace ixo {
namespace {

NSInteger valeur(Politique p) { return static_cast<NSInteger>(p); }

// La décision de la règle commune, rendue à WebKit : l’adresse part au système d’abord.
void appliquer(const DecisionNavigation& d, id decision) {
  if (!d.adresseSysteme.empty()) ouvrirNavigateur(d.adresseSysteme);
  appelerBloc(decision, valeur(d.politique));
}

std::map<id, LimiteSysteme> limites;

// Le cadre d’où part l’action : un cadre intérieur qui vise le cadre principal reste intérieur.
Cadre cadreDe(id action) {
  id source = msg<id>(action, "sourceFrame");
  id cible = msg<id>(action, "targetFrame");
  const bool principal = vrai(source, "isMainFrame") && (!cible || vrai(cible, "isMainFrame"));
  return principal ? Cadre::principal : Cadre::interieur;
}

// Un lien activé par l’utilisateur (WKNavigationTypeLinkActivated).
bool clic(id action) { return msg<NSInteger>(action, "navigationType") == 0; }

// Un système sans WKDownload n’a pas de téléchargement natif : on le demande à chaque fois.
bool avecTelechargement() { return classe("WKDownload") != nil; }

}  // namespace

LimiteSysteme& limiteSysteme(id vueWeb) { return limites[vueWeb]; }
void oublierLimite(id vueWeb) { limites.erase(vueWeb); }

void deciderAction(id vueWeb, id action, id decision) {
  const bool wk = avecTelechargement();
  const bool attribut =
      wk && repond(action, "shouldPerformDownload") && vrai(action, "shouldPerformDownload");
  if (wk && attribut) return appelerBloc(decision, valeur(Politique::telecharger));
  id url = msg<id>(msg<id>(action, "request"), "URL");
  const std::string schema = texteDe(msg<id>(url, "scheme"));
  // L’adresse n’est lue que pour un schéma confié au système.
  const std::string adresse = estSchemaExterne(schema) ? texteDe(msg<id>(url, "absoluteString")) : "";
  DecisionNavigation d = ixo::deciderAction(wk, attribut, schema, adresse);
  if (!d.adresseSysteme.empty() &&
      !limiteSysteme(vueWeb).autoriserSchema(LimiteSysteme::Horloge::now(), cadreDe(action), clic(action)))
    d.adresseSysteme.clear();  // l’action reste annulée, rien ne part
  appliquer(d, decision);
}

void deciderReponse(id, id reponseNavigation, id decision) {
  const bool affichable = vrai(reponseNavigation, "canShowMIMEType");
  id reponse = msg<id>(reponseNavigation, "response");
  const bool http = vrai(reponse, "isKindOfClass:", classe("NSHTTPURLResponse"));
  const std::string disposition =
      http ? texteDe(msg<id>(reponse, "valueForHTTPHeaderField:", nsStr("Content-Disposition"))) : "";
  const bool wk = avecTelechargement();
  const bool telecharger = !affichable || (http && estPieceJointe(disposition));
  // Sans WKDownload, le navigateur par défaut ira chercher le fichier lui-même.
  const std::string adresse =
      telecharger && !wk ? texteDe(msg<id>(msg<id>(reponse, "URL"), "absoluteString")) : "";
  appliquer(ixo::deciderReponse(wk, affichable, http, disposition, adresse), decision);
}

void echecProvisoire(id vueWeb, id erreur) {
  const NSInteger code = msg<NSInteger>(erreur, "code");
  const std::string domaine = texteDe(msg<id>(erreur, "domain"));
  if (!revenirAccueilApresEchec(vueWeb == vue, surAccueil, domaine, code, echecsIgnoresMac)) return;
  // Noté avant l’accueil : la page le lira avec les réglages dès son chargement.
  signalerErreur(messageEchecChargement(texteDe(msg<id>(erreur, "localizedDescription"))));
  afficherAccueil();
}

}  // namespace ixo
