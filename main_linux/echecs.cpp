// Les échecs de chargement en place : notre page d’erreur à l’adresse qui a échoué, puis
// de nouveaux essais, au retour du réseau ou après une attente croissante ; et le processus
// web qui s’arrête.
#include "main_linux/echecs.h"

#include <map>
#include <string>

#include "common/config.h"
#include "common/echec.h"
#include "common/jeton.h"
#include "main_linux/etat.h"
#include "main_linux/fenetres.h"
#include "main_linux/messages.h"

namespace ixo {

namespace {

struct EchecVue {
  Reprise reprise;
  guint minuterie = 0;
  bool parReseau = false;  // le retour du réseau la retente (pas une page arrêtée)
};

std::map<WebKitWebView*, EchecVue> echecs;
// Gardés tant que la vue vit : la minute se compte d’un arrêt à l’autre, page d’erreur ou non.
std::map<WebKitWebView*, Arrets> arrets;

void annulerMinuterie(EchecVue& e) {
  if (e.minuterie) g_source_remove(e.minuterie);
  e.minuterie = 0;
}

void essayer(WebKitWebView* v) {
  auto it = echecs.find(v);
  if (it == echecs.end() || !it->second.reprise.active()) return;
  annulerMinuterie(it->second);
  // L’accueil arrêté se rend à nouveau ; il n’a pas d’adresse à recharger.
  if (v == vue && etatPrincipal().surAccueil()) return afficherAccueil();
  webkit_web_view_load_uri(v, it->second.reprise.adresse().c_str());
}

void programmer(WebKitWebView* v, EchecVue& e, guint secondes) {
  annulerMinuterie(e);
  e.minuterie = g_timeout_add_seconds(
      secondes,
      [](gpointer d) -> gboolean {
        auto* vue = static_cast<WebKitWebView*>(d);
        echecs[vue].minuterie = 0;  // la source s’achève en rendant REMOVE
        essayer(vue);
        return G_SOURCE_REMOVE;
      },
      v);
}

// Notre page chargée à l’adresse qui a échoué (l’historique et « Recharger » la gardent),
// ou, déjà affichée, mise à jour en place : un essai de plus n’ajoute pas d’entrée.
void montrer(WebKitWebView* v, const EtatPageErreur& etat, bool nouvelle) {
  if (!nouvelle) {
    const std::string script = scriptMajErreur(etat);
    webkit_web_view_evaluate_javascript(v, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    return;
  }
  std::string jeton = nouveauJeton();
  const std::string page = pageErreur(etat, jeton, v == vue);
  webkit_web_view_load_alternate_html(v, page.c_str(), etat.adresse.c_str(), nullptr);
  if (v == vue) etatPrincipal().pageErreurAffichee(std::move(jeton));
}

void reseau_cb(GNetworkMonitor*, gboolean disponible, gpointer) {
  g_debug("réseau : %s", disponible ? "disponible" : "indisponible");
  if (!disponible) return;
  for (auto& [v, e] : echecs)
    if (e.reprise.active() && e.parReseau) essayer(v);
  // L’accueil qui montre un échec de connexion le retente une fois, de lui-même.
  if (accueilActuel(etatPrincipal().jetonAccueil())) evalJS(scriptRetourReseau);
}

}  // namespace

gboolean echecChargement_cb(WebKitWebView* v, WebKitLoadEvent evenement, const char* uri, GError* erreur, gpointer) {
  // Seul l’échec avant toute réponse (provisoire) remplace la page montrée.
  if (evenement != WEBKIT_LOAD_STARTED || !erreur) return FALSE;
  // La page chargée d’avance : ni page d’erreur ni essai ; la fin de la vérification décidera.
  if (anticipee(v)) {
    etatPrincipal().echecAnticipe();
    return TRUE;
  }
  const char* domaine = g_quark_to_string(erreur->domain);
  const VuePrincipale& p = etatPrincipal();
  const SuiteEchec suite = suiteEchec(v == vue, p.surAccueil(), p.ouverture(), domaine, erreur->code, echecsIgnoresLinux);
  const std::string detail = erreur->message ? erreur->message : "";
  g_debug("échec du chargement : %s %d", domaine, erreur->code);
  switch (suite) {
    case SuiteEchec::ignorer: return FALSE;
    case SuiteEchec::accueil:
      // Le champ de l’accueil portera ce nom ; le retour du réseau le retentera.
      signalerErreur(messageEchecChargement(domaine, erreur->code, detail), p.instance(), true);
      afficherAccueil();
      return TRUE;  // pas de page d’erreur de WebKit : l’accueil la remplace
    case SuiteEchec::pageErreur: break;
  }
  EchecVue& e = echecs[v];
  const bool nouvelle = e.reprise.echec(uri ? uri : "");
  const EtatPageErreur etat = etatEchec(e.reprise.adresse(), domaine, erreur->code, detail, e.reprise.delai());
  e.parReseau = true;
  montrer(v, etat, nouvelle);
  annulerMinuterie(e);
  if (etat.attente.count() > 0) programmer(v, e, static_cast<guint>(etat.attente.count()));
  return TRUE;
}

void processusArrete_cb(WebKitWebView* v, WebKitWebProcessTerminationReason raison, gpointer) {
  g_debug("processus web arrêté : %d", static_cast<int>(raison));
  if (raison == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // demandé par nous
  if (anticipee(v)) return etatPrincipal().echecAnticipe();
  const bool accueil = v == vue && etatPrincipal().surAccueil();
  if (arrets[v].arret(Arrets::Horloge::now())) {
    if (accueil) return afficherAccueil();
    webkit_web_view_reload(v);
    return;
  }
  EchecVue& e = echecs[v];
  annulerMinuterie(e);
  const char* uri = webkit_web_view_get_uri(v);
  e.reprise.arreter();  // le document d’avant est perdu avec son processus : une page neuve
  e.reprise.echec(accueil ? "about:blank" : (uri ? uri : ""));
  e.parReseau = false;
  EtatPageErreur etat;
  etat.genre = EtatPageErreur::Genre::arret;
  etat.adresse = e.reprise.adresse();
  etat.memoire = raison == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT;
  montrer(v, etat, true);
}

bool documentValideEchec(WebKitWebView* v) {
  auto it = echecs.find(v);
  if (it == echecs.end()) return false;
  if (it->second.reprise.documentValide()) return true;
  annulerMinuterie(it->second);
  echecs.erase(it);
  return false;
}

void oublierEchec(WebKitWebView* v) {
  if (v != vue) arrets.erase(v);  // une fenêtre surgissante qui s’en va
  auto it = echecs.find(v);
  if (it == echecs.end()) return;
  annulerMinuterie(it->second);
  echecs.erase(it);
}

void reessayerPrincipale() { essayer(vue); }

void navigateurErreurPrincipale() {
  auto it = echecs.find(vue);
  if (it != echecs.end() && it->second.reprise.pageMontree()) ouvrirNavigateur(it->second.reprise.adresse());
}

void surveillerReseau() {
  g_signal_connect(g_network_monitor_get_default(), "network-changed", G_CALLBACK(reseau_cb), nullptr);
}

}  // namespace ixo
