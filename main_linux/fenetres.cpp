#include "main_linux/fenetres.h"

#include <string>

#include "common/accueil.h"
#include "common/bandeau.h"
#include "common/instance.h"
#include "common/jeton.h"
#include "common/pont.h"
#include "main_linux/bandeau.h"
#include "main_linux/dialogues.h"
#include "main_linux/echecs.h"
#include "main_linux/etat.h"
#include "main_linux/impression.h"
#include "main_linux/notifications.h"
#include "main_linux/occultation.h"
#include "main_linux/politique.h"
#include "main_linux/popups.h"
#include "main_linux/zoom.h"
#include "main_linux/origines.h"
#include "main_linux/taille.h"

namespace ixo {

GtkApplication* appli = nullptr;
GtkWindow* fenetre = nullptr;
WebKitWebView* vue = nullptr;
std::string htmlAccueil;
std::map<WebKitWebView*, GtkWindow*> fenetresPopup;
std::map<WebKitDownload*, Telechargement> telechargements;

void appliquer(const Effets& e);

namespace {

void documentValide_cb(WebKitWebView* v, WebKitLoadEvent evenement, gpointer) {
  if (evenement == WEBKIT_LOAD_COMMITTED) {
    nouveauDocumentLimites(v);
    const bool pageErreur = documentValideEchec(v);
    const char* uri = webkit_web_view_get_uri(v);
    if (v != vue) {
      noterPageIxo(v, pageErreur);
      majBandeau(v);
      return titrerPopup(v);
    }
    // Le titre, et le secret du pont au seul document de l'instance (le pont ne le prend que
    // s'il est encore de cette origine quand le script arrive).
    appliquer(etatPrincipal().documentValide(uri ? uri : "", pageErreur));
    majBandeau(v);
    nouveauDocumentBadge();
    jalon("document validé");
  } else if (evenement == WEBKIT_LOAD_FINISHED && v == vue) {
    jalon("page chargée");
  }
}

void titre_cb(WebKitWebView* v, GParamSpec*, gpointer) {
  if (v == vue) return badgeDuTitre();  // le titre de la fenêtre principale suit l'instance
  titrerPopup(v);
}

// La page laissée : son entrée la plus proche en arrière (WebKitGTK ne garde pas toujours
// l'ordre attendu, une page ouverte sans geste de l'utilisateur peut être sautée) ; sans elle,
// la même adresse, qui vient de la vue et non d'un message.
void revenirA(const std::string& page) {
  WebKitBackForwardList* liste = webkit_web_view_get_back_forward_list(vue);
  for (gint n = -1;; --n) {
    WebKitBackForwardListItem* item = webkit_back_forward_list_get_nth_item(liste, n);
    if (!item) break;
    const char* uri = webkit_back_forward_list_item_get_uri(item);
    if (uri && page == uri) return webkit_web_view_go_to_back_forward_list_item(vue, item);
  }
  webkit_web_view_load_uri(vue, page.c_str());
}

void lancement_cb(GObject*, GAsyncResult* resultat, gpointer) {
  // Aucune application pour cette adresse : rien n'est signalé, comme voulu.
  g_app_info_launch_default_for_uri_finish(resultat, nullptr);
}

}  // namespace

void titrerPopup(WebKitWebView* v) {
  auto it = fenetresPopup.find(v);
  if (it == fenetresPopup.end()) return;  // le titre de la fenêtre principale suit l'instance
  // Notre page d'erreur garde le titre que la fenêtre avait.
  if (pageIxo(v)) return;
  const char* titre = webkit_web_view_get_title(v);
  const std::string t = titrePopupPour(etatPrincipal().instance(), origineVue(v), titre ? titre : "");
  gtk_window_set_title(it->second, t.c_str());
}

void jalon(const char* etape) {
  g_debug("%s %" G_GINT64_FORMAT, etape, g_get_monotonic_time());
}

GtkWindow* nouvelleFenetre(const std::string& titre, int largeur, int hauteur) {
  auto* w = GTK_WINDOW(gtk_application_window_new(appli));
  gtk_window_set_title(w, titre.c_str());
  gtk_window_set_default_size(w, largeur, hauteur);
  return w;
}

void connecterVue(WebKitWebView* v) {
  g_signal_connect(v, "decide-policy", G_CALLBACK(decision_cb), nullptr);
  g_signal_connect(v, "load-failed", G_CALLBACK(echecChargement_cb), nullptr);
  g_signal_connect(v, "web-process-terminated", G_CALLBACK(processusArrete_cb), nullptr);
  g_signal_connect(v, "load-changed", G_CALLBACK(documentValide_cb), nullptr);
  g_signal_connect(v, "notify::title", G_CALLBACK(titre_cb), nullptr);
  g_signal_connect(v, "create", G_CALLBACK(creer_cb), nullptr);
  g_signal_connect(v, "close", G_CALLBACK(fermerVue_cb), nullptr);
  g_signal_connect(v, "script-dialog", G_CALLBACK(dialogueScript_cb), nullptr);
  g_signal_connect(v, "run-file-chooser", G_CALLBACK(choixFichier_cb), nullptr);
  g_signal_connect(v, "permission-request", G_CALLBACK(permission_cb), nullptr);
  g_signal_connect(v, "show-notification", G_CALLBACK(montrerNotification_cb), nullptr);
  g_signal_connect(v, "print", G_CALLBACK(impressionPage_cb), nullptr);
  suivreGestes(v);
  suivreOccultation(v);
}

WebKitWebView* nouvelleVuePrincipale(WebKitNetworkSession* session, WebKitUserContentManager* ucm,
                                      WebKitSettings* reglages) {
  auto* v = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session,
                                         "user-content-manager", ucm, "settings", reglages, nullptr));
  connecterVue(v);
  connecterMolette(v);
  return v;
}

WebKitWebView* nouvelleVueLiee(WebKitWebView* ouvrante) {
  // Une vue liée hérite du processus, de la session et des scripts, pas des réglages. Ses
  // pages ont donc le pont, mais jamais son secret (scriptJetonPont) : rien ne leur est accordé.
  // Son about:blank est de la page qui l'ouvre.
  auto* v = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", ouvrante, "settings",
                                         webkit_web_view_get_settings(ouvrante), nullptr));
  heriterOrigine(v, origineVue(ouvrante));
  connecterVue(v);
  return v;
}

VuePrincipale& etatPrincipal() {
  static VuePrincipale etat;
  return etat;
}

bool anticipee(WebKitWebView* v) { return v == vue && etatPrincipal().anticipation(); }

void appliquer(const Effets& e) {
  // Cachée avant de charger : rien de la page ne se dessine.
  if (e.visible == false) gtk_widget_set_visible(GTK_WIDGET(vue), FALSE);
  if (e.oublierEchec) oublierEchec(vue);
  if (e.zoom) zoomInstance(*e.zoom);
  if (e.titre) gtk_window_set_title(fenetre, e.titre->c_str());
  if (e.accueil) webkit_web_view_load_html(vue, poserJeton(htmlAccueil, *e.accueil).c_str(), nullptr);
  if (e.adresse) webkit_web_view_load_uri(vue, e.adresse->c_str());
  if (e.retourA) revenirA(*e.retourA);
  if (e.secretPour) evalJS(scriptJetonPont(*e.secretPour));
  // La page chargée d’avance ne se voit qu’acceptée ; refusée, la vue reste cachée jusqu’à
  // l’accueil qui la remplace.
  if (e.visible == true) {
    gtk_widget_set_visible(GTK_WIDGET(vue), TRUE);
    // Cachée, elle n'avait pas pu prendre le clavier : la page le reçoit dès qu'elle se montre.
    gtk_widget_grab_focus(GTK_WIDGET(vue));
    // Ce qui suit l'instance du document, que l'acceptation vient de nommer.
    majBandeau(vue);
    majMenuNotifications();
    badgeDuTitre();
  }
}

void afficherAccueil() { appliquer(etatPrincipal().afficherAccueil()); }

void naviguer(const std::string& nom) { naviguerVers(nom, adresseInstance(nom)); }

void naviguerVers(const std::string& nom, const std::string& adresse) {
  appliquer(etatPrincipal().naviguer(nom, adresse));
}

void revenirInstance() { appliquer(etatPrincipal().revenir()); }

void evalJS(const std::string& script) {
  if (!vue) return;
  webkit_web_view_evaluate_javascript(vue, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void ouvrirNavigateur(const std::string& adresse) {
  g_autoptr(GdkAppLaunchContext) contexte = gdk_display_get_app_launch_context(gdk_display_get_default());
  g_app_info_launch_default_for_uri_async(adresse.c_str(), G_APP_LAUNCH_CONTEXT(contexte), nullptr, lancement_cb,
                                          nullptr);
}

std::string hoteDe(const char* uri) {
  if (!uri) return "";
  g_autoptr(GUri) u = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  const char* hote = u ? g_uri_get_host(u) : nullptr;
  return hote ? hote : "";
}

void sauverTailleFenetre() {
  if (!fenetre) return;
  int l = 0, h = 0;
  gtk_window_get_default_size(fenetre, &l, &h);
  if (l > 0 && h > 0) ecrireTaille(fichierTaille(), {l, h, gtk_window_is_maximized(fenetre) != FALSE});
}

}  // namespace ixo
