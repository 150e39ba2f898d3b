// Les échecs de chargement en place : notre page d’erreur à l’adresse qui a échoué, puis
// de nouveaux essais, au retour du réseau ou après une attente croissante.
#include <map>
#include <string>

#include "common/config.h"
#include "common/echec.h"
#include "common/jeton.h"
#include "main_linux/coquille.h"

namespace ixo {

namespace {

struct EchecVue {
  Reprise reprise;
  guint minuterie = 0;
};

std::map<WebKitWebView*, EchecVue> echecs;

void annulerMinuterie(EchecVue& e) {
  if (e.minuterie) g_source_remove(e.minuterie);
  e.minuterie = 0;
}

void essayer(WebKitWebView* v) {
  auto it = echecs.find(v);
  if (it == echecs.end() || !it->second.reprise.active()) return;
  annulerMinuterie(it->second);
  webkit_web_view_load_uri(v, it->second.reprise.adresse().c_str());
}

void programmer(WebKitWebView* v, EchecVue& e) {
  annulerMinuterie(e);
  e.minuterie = g_timeout_add_seconds(
      static_cast<guint>(e.reprise.delai().count()),
      [](gpointer d) -> gboolean {
        auto* vue = static_cast<WebKitWebView*>(d);
        echecs[vue].minuterie = 0;  // la source s’achève en rendant REMOVE
        essayer(vue);
        return G_SOURCE_REMOVE;
      },
      v);
}

void reseau_cb(GNetworkMonitor*, gboolean disponible, gpointer) {
  if (!disponible) return;
  for (auto& [v, e] : echecs)
    if (e.reprise.active()) essayer(v);
}

}  // namespace

gboolean echecChargement_cb(WebKitWebView* v, WebKitLoadEvent evenement, const char* uri, GError* erreur, gpointer) {
  // Seul l’échec avant toute réponse (provisoire) remplace la page montrée.
  if (evenement != WEBKIT_LOAD_STARTED || !erreur) return FALSE;
  const SuiteEchec suite = suiteEchec(v == vue, surAccueil, ouverture, g_quark_to_string(erreur->domain),
                                      erreur->code, echecsIgnoresLinux);
  const std::string raison = erreur->message ? erreur->message : "";
  switch (suite) {
    case SuiteEchec::ignorer: return FALSE;
    case SuiteEchec::accueil:
      signalerErreur(messageEchecChargement(raison));
      afficherAccueil();
      return TRUE;  // pas de page d’erreur de WebKit : l’accueil la remplace
    case SuiteEchec::pageErreur: break;
  }
  EchecVue& e = echecs[v];
  e.reprise.echec(uri ? uri : "");
  std::string jeton = nouveauJeton();
  // L’adresse reste celle du document : l’historique et « Recharger » la gardent.
  const std::string page = pageErreur(e.reprise.adresse(), raison, jeton, v == vue);
  webkit_web_view_load_alternate_html(v, page.c_str(), e.reprise.adresse().c_str(), nullptr);
  if (v == vue) jetonErreur = std::move(jeton);
  programmer(v, e);
  return TRUE;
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
  auto it = echecs.find(v);
  if (it == echecs.end()) return;
  annulerMinuterie(it->second);
  echecs.erase(it);
}

void reessayerPrincipale() { essayer(vue); }

void surveillerReseau() {
  g_signal_connect(g_network_monitor_get_default(), "network-changed", G_CALLBACK(reseau_cb), nullptr);
}

}  // namespace ixo
