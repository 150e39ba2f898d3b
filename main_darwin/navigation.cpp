#include "main_darwin/navigation.h"

#include <map>
#include <set>
#include <vector>

#include "common/bandeau.h"
#include "common/config.h"
#include "common/echec.h"
#include "common/jeton.h"
#include "common/navigation.h"
#include "main_darwin/bandeau.h"
#include "main_darwin/etat.h"
#include "common/pont.h"
#include "main_darwin/fenetres.h"
#include "main_darwin/impression.h"
#include "main_darwin/origines.h"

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
// Les vues dont notre page dit que le processus s’est arrêté : le retour du réseau ne les
// recharge pas ; et, par vue, les arrêts qui comptent la minute.
std::set<id> pagesArretees;
std::map<id, Arrets> arrets;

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
  // L’accueil arrêté se rend à nouveau ; il n’a pas d’adresse à recharger.
  if (vueWeb == vue && etatPrincipal().surAccueil()) return afficherAccueil();
  adressesDemandees[vueWeb] = it->second.adresse();
  charger(vueWeb, it->second.adresse());
}

// Notre page chargée à l’adresse qui a échoué (l’historique et « Recharger » la gardent), ou,
// déjà affichée, mise à jour en place : un essai de plus n’ajoute pas d’entrée.
void montrer(id vueWeb, const EtatPageErreur& etat, bool nouvelle) {
  if (!nouvelle) {
    msg<void>(vueWeb, "evaluateJavaScript:completionHandler:", nsStr(scriptMajErreur(etat)), nil);
    return;
  }
  std::string jeton = nouveauJeton();
  msg<id>(vueWeb, "loadHTMLString:baseURL:", nsStr(pageErreur(etat, jeton, vueWeb == vue)), nsURL(etat.adresse));
  if (vueWeb == vue) etatPrincipal().pageErreurAffichee(std::move(jeton));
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
  oublierOrigine(vueWeb);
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
  // La page chargée d’avance : ni page d’erreur ni essai ; la fin de la vérification décidera.
  if (anticipee(vueWeb)) return etatPrincipal().echecAnticipe();
  const NSInteger code = msg<NSInteger>(erreur, "code");
  const std::string domaine = texteDe(msg<id>(erreur, "domain"));
  const std::string detail = texteDe(msg<id>(erreur, "localizedDescription"));
  const VuePrincipale& p = etatPrincipal();
  switch (suiteEchec(vueWeb == vue, p.surAccueil(), p.ouverture(), domaine, code, echecsIgnoresMac)) {
    case SuiteEchec::ignorer: return;
    case SuiteEchec::accueil:
      // Noté avant l’accueil : la page le lira avec les réglages dès son chargement, et
      // mettra ce nom dans son champ.
      signalerErreur(messageEchecChargement(domaine, code, detail), p.instance(), true);
      afficherAccueil();
      return;
    case SuiteEchec::pageErreur: break;
  }
  Reprise& r = reprises[vueWeb];
  const bool nouvelle = r.echec(adressesDemandees[vueWeb]);
  pagesArretees.erase(vueWeb);
  const EtatPageErreur etat = etatEchec(r.adresse(), domaine, code, detail, r.delai());
  montrer(vueWeb, etat, nouvelle);
  annulerAttente(vueWeb);
  // Un certificat refusé n’est pas réessayé en boucle : le retour du réseau seul le retente.
  if (etat.attente.count() > 0)
    msg<void>(delegue, "performSelector:withObject:afterDelay:", sel(selecteurReprise), vueWeb,
              static_cast<double>(etat.attente.count()));
}

void processusArrete(id vueWeb) {
  if (anticipee(vueWeb)) return etatPrincipal().echecAnticipe();
  const bool accueil = vueWeb == vue && etatPrincipal().surAccueil();
  if (arrets[vueWeb].arret(Arrets::Horloge::now())) {
    if (accueil) return afficherAccueil();
    msg<id>(vueWeb, "reload");
    return;
  }
  annulerAttente(vueWeb);
  Reprise& r = reprises[vueWeb];
  r.arreter();  // le document d’avant est perdu avec son processus : une page neuve
  r.echec(accueil ? "about:blank" : texteDe(msg<id>(msg<id>(vueWeb, "URL"), "absoluteString")));
  pagesArretees.insert(vueWeb);
  EtatPageErreur etat;
  etat.genre = EtatPageErreur::Genre::arret;
  etat.adresse = r.adresse();
  // WebKit ne dit pas aux applications pourquoi le processus s’est arrêté : rien sur la mémoire.
  montrer(vueWeb, etat, true);
}

void documentValide(id vueWeb) {
  nouveauDocumentLimites(vueWeb);
  bool pageErreur = false;
  if (auto it = reprises.find(vueWeb); it != reprises.end()) {
    pageErreur = it->second.documentValide();
    if (!pageErreur) {
      annulerAttente(vueWeb);
      reprises.erase(it);
      pagesArretees.erase(vueWeb);
    }
  }
  if (vueWeb != vue) {
    noterPageIxo(vueWeb, pageErreur);
    return majBandeau(vueWeb);
  }
  // Le titre, et le secret du pont au seul document de l’instance (le pont ne le prend que
  // s’il est encore de cette origine quand le script arrive).
  const std::string adresse = texteDe(msg<id>(msg<id>(vueWeb, "URL"), "absoluteString"));
  appliquer(etatPrincipal().documentValide(adresse, pageErreur));
  majBandeau(vueWeb);
}

void repriseEchue(id vueWeb) { essayer(vueWeb); }

void reessayerPrincipale() { essayer(vue); }

void reessayerToutes() {
  std::vector<id> enAttente;
  for (auto& [v, r] : reprises)
    if (r.active() && !pagesArretees.count(v)) enAttente.push_back(v);
  for (id v : enAttente) essayer(v);
  // L’accueil qui montre un échec de connexion le retente une fois, de lui-même.
  if (etatPrincipal().surAccueil()) evalJS(scriptRetourReseau);
}

void navigateurErreurPrincipale() {
  auto it = reprises.find(vue);
  if (it != reprises.end() && it->second.pageMontree()) ouvrirNavigateur(it->second.adresse());
}

void arreterReprise(id vueWeb) {
  pagesArretees.erase(vueWeb);
  if (vueWeb != vue) arrets.erase(vueWeb);  // une fenêtre surgissante qui s’en va
  if (reprises.erase(vueWeb) && delegue) annulerAttente(vueWeb);
}

}  // namespace ixo
