#include "main_darwin/navigation.h"

#include <map>
#include <vector>

#include "common/bandeau.h"
#include "common/config.h"
#include "common/echec.h"
#include "common/jeton.h"
#include "common/navigation.h"
#include "main_darwin/bandeau.h"
#include "main_darwin/etat.h"
#include "main_darwin/fenetres.h"
#include "main_darwin/impression.h"

namespace ixo {
namespace {

NSInteger valeur(Politique p) { return static_cast<NSInteger>(p); }

// La décision de la règle commune, rendue à WebKit : l’adresse part au système d’abord.
void appliquer(const DecisionNavigation& d, id decision) {
  if (!d.adresseSysteme.empty()) ouvrirNavigateur(d.adresseSysteme);
  appelerBloc(decision, valeur(d.politique));
}

LimitesParArbre<id> limites;
std::map<id, GestesNavigation> gestes;
// La dernière adresse que le cadre principal de chaque vue a demandée : celle qui échoue
// quand la navigation échoue avant tout contenu.
std::map<id, std::string> adressesDemandees;
std::map<id, Reprise> reprises;

// Le sélecteur que l’attente d’un essai rappelle chez le délégué, la vue en argument.
constexpr const char* selecteurReprise = "ixoReprise:";

void annulerAttente(id vueWeb) {
  msg<void>(classe("NSObject"), "cancelPreviousPerformRequestsWithTarget:selector:object:", delegue,
            sel(selecteurReprise), vueWeb);
}

void essayer(id vueWeb) {
  auto it = reprises.find(vueWeb);
  if (it == reprises.end() || !it->second.active()) return;
  annulerAttente(vueWeb);
  adressesDemandees[vueWeb] = it->second.adresse();
  charger(vueWeb, it->second.adresse());
}

// Un système sans WKDownload n’a pas de téléchargement natif : on le demande à chaque fois.
bool avecTelechargement() { return classe("WKDownload") != nil; }

}  // namespace

Cadre cadreAction(id action) {
  // Un cadre intérieur qui vise le cadre principal reste intérieur.
  id source = msg<id>(action, "sourceFrame");
  id cible = msg<id>(action, "targetFrame");
  const bool principal = vrai(source, "isMainFrame") && (!cible || vrai(cible, "isMainFrame"));
  return principal ? Cadre::principal : Cadre::interieur;
}

// WebKit ne dit publiquement que le genre de la navigation : un lien activé
// (WKNavigationTypeLinkActivated) vaut un geste.
bool gesteAction(id action) { return msg<NSInteger>(action, "navigationType") == 0; }

LimiteSysteme& limiteSysteme(id vueWeb) { return limites.de(vueWeb); }

void heriterLimite(id ouvrante, id nouvelle, id action) {
  limites.heriter(ouvrante, nouvelle);
  // Son premier document vient de cette demande, et de son geste.
  id url = msg<id>(msg<id>(action, "request"), "URL");
  if (url) gestes[nouvelle].decidee(texteDe(msg<id>(url, "absoluteString")), gesteAction(action));
}

void nouveauDocumentLimites(id vueWeb) {
  const std::string adresse = texteDe(msg<id>(msg<id>(vueWeb, "URL"), "absoluteString"));
  limites.de(vueWeb).nouveauDocument(gestes[vueWeb].documentValide(adresse));
  nouveauDocumentImpression(vueWeb);
}

void oublierLimite(id vueWeb) {
  limites.oublier(vueWeb);
  gestes.erase(vueWeb);
  oublierImpression(vueWeb);
  oublierBandeau(vueWeb);
  adressesDemandees.erase(vueWeb);
  arreterReprise(vueWeb);
}

void deciderAction(id vueWeb, id action, id decision) {
  const bool wk = avecTelechargement();
  const bool attribut =
      wk && repond(action, "shouldPerformDownload") && vrai(action, "shouldPerformDownload");
  if (wk && attribut) return appelerBloc(decision, valeur(Politique::telecharger));
  id url = msg<id>(msg<id>(action, "request"), "URL");
  const std::string schema = texteDe(msg<id>(url, "scheme"));
  id cible = msg<id>(action, "targetFrame");
  const bool principal = cible && vrai(cible, "isMainFrame");
  if (principal) adressesDemandees[vueWeb] = texteDe(msg<id>(url, "absoluteString"));
  // L’adresse n’est lue que pour un schéma confié au système.
  const std::string adresse = estSchemaExterne(schema) ? texteDe(msg<id>(url, "absoluteString")) : "";
  DecisionNavigation d = ixo::deciderAction(wk, attribut, schema, adresse);
  if (!d.adresseSysteme.empty() &&
      !limiteSysteme(vueWeb).autoriserSchema(LimiteSysteme::Horloge::now(), cadreAction(action), gesteAction(action)))
    d.adresseSysteme.clear();  // l’action reste annulée, rien ne part
  // Le document qu’elle amènera dira à la limite s’il vient d’un geste.
  if (principal && d.politique == Politique::autoriser)
    gestes[vueWeb].decidee(texteDe(msg<id>(url, "absoluteString")), gesteAction(action));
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
  const std::string raison = texteDe(msg<id>(erreur, "localizedDescription"));
  switch (suiteEchec(vueWeb == vue, surAccueil, ouverture, domaine, code, echecsIgnoresMac)) {
    case SuiteEchec::ignorer: return;
    case SuiteEchec::accueil:
      // Noté avant l’accueil : la page le lira avec les réglages dès son chargement.
      signalerErreur(messageEchecChargement(raison));
      afficherAccueil();
      return;
    case SuiteEchec::pageErreur: break;
  }
  Reprise& r = reprises[vueWeb];
  r.echec(adressesDemandees[vueWeb]);
  std::string jeton = nouveauJeton();
  // L’adresse de base fait du document celui de l’adresse qui a échoué : l’historique et
  // « Recharger » la gardent.
  msg<id>(vueWeb, "loadHTMLString:baseURL:", nsStr(pageErreur(r.adresse(), raison, jeton, vueWeb == vue)),
          nsURL(r.adresse()));
  if (vueWeb == vue) jetonErreur = std::move(jeton);
  annulerAttente(vueWeb);
  msg<void>(delegue, "performSelector:withObject:afterDelay:", sel(selecteurReprise), vueWeb,
            static_cast<double>(r.delai().count()));
}

void documentValide(id vueWeb) {
  nouveauDocumentLimites(vueWeb);
  bool pageErreur = false;
  if (auto it = reprises.find(vueWeb); it != reprises.end()) {
    pageErreur = it->second.documentValide();
    if (!pageErreur) {
      annulerAttente(vueWeb);
      reprises.erase(it);
    }
  }
  majBandeau(vueWeb, pageErreur);
  if (vueWeb != vue) return;
  ouverture = false;
  if (!pageErreur) jetonErreur.clear();
  const std::string adresse = texteDe(msg<id>(msg<id>(vueWeb, "URL"), "absoluteString"));
  if (adresse != "about:blank" && !instanceCourante.empty())
    msg<void>(fenetre, "setTitle:", nsStr(titrePour(instanceCourante, adresse)));
}

void repriseEchue(id vueWeb) { essayer(vueWeb); }

void reessayerPrincipale() { essayer(vue); }

void reessayerToutes() {
  std::vector<id> enAttente;
  for (auto& [v, r] : reprises)
    if (r.active()) enAttente.push_back(v);
  for (id v : enAttente) essayer(v);
}

void arreterReprise(id vueWeb) {
  if (reprises.erase(vueWeb) && delegue) annulerAttente(vueWeb);
}

}  // namespace ixo
