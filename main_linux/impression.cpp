// Impression de la page montrée, par la boîte d'impression du bureau ; window.print() passe
// par la même porte, bornée : une boîte à la fois, pas de boucle, rien d'un cadre d'une
// autre origine sans geste de l'utilisateur.
#include "main_linux/impression.h"

#include <gtk/gtkunixprint.h>

#include <map>

#include "common/impression.h"
#include "common/jeton.h"
#include "main_linux/etat.h"

namespace ixo {
namespace {

LimiteImpression limite;
using Horloge = LimiteImpression::Horloge;

// Un geste vaut pour la demande qui le suit de près, une seule fois.
constexpr gint64 gesteValable = 2 * G_USEC_PER_SEC;
// Le message du cadre principal précède son « print » de quelques millisecondes.
constexpr gint64 signatureValable = 2 * G_USEC_PER_SEC;

struct EtatImpression {
  std::uint64_t document = 0;
  gint64 geste = 0;  // dernière touche ou dernier bouton pressés sur la vue (horloge monotone)
};
std::map<WebKitWebView*, EtatImpression> etats;
// Les choix de la dernière boîte validée (imprimante, papier), repris par la suivante.
GtkPrintSettings* derniersReglages = nullptr;
GtkPageSetup* dernierePage = nullptr;
std::uint64_t prochainDocument = 1;
gint64 signature = 0;  // le dernier window.print() signé d'un cadre principal

EtatImpression& etatDe(WebKitWebView* v) {
  EtatImpression& e = etats[v];
  if (!e.document) e.document = prochainDocument++;
  return e;
}

const std::string& secret() {
  static const std::string s = nouveauJeton();
  return s;
}

GtkWindow* fenetreDe(WebKitWebView* v) {
  auto it = fenetresPopup.find(v);
  return it != fenetresPopup.end() ? it->second : fenetre;
}

// L'impression lancée est finie (« finished » suit aussi « failed ») : l'opération tenue
// jusque-là est rendue.
void finie_cb(WebKitPrintOperation* operation, gpointer) { g_object_unref(operation); }

struct Reponse {
  GMainLoop* boucle;
  int valeur = GTK_RESPONSE_NONE;
};

void reponse_cb(GtkDialog*, int valeur, gpointer donnees) {
  auto* r = static_cast<Reponse*>(donnees);
  r->valeur = valeur;
  g_main_loop_quit(r->boucle);
}

// La boîte du bureau, modale, le temps de la réponse : window.print() attend comme dans un
// navigateur. Notre boîte plutôt que celle de webkit_print_operation_run_dialog, qui, fermée
// par Échap, est détruite deux fois (Gtk-CRITICAL « gtk_window_destroy ») : ici, fermer la
// cache, et elle n'est détruite qu'une fois.
bool choisir(WebKitPrintOperation* operation, GtkWindow* parent) {
  auto* boite = GTK_PRINT_UNIX_DIALOG(gtk_print_unix_dialog_new(nullptr, parent));
  g_object_ref_sink(boite);
  gtk_window_set_modal(GTK_WINDOW(boite), TRUE);
  gtk_window_set_hide_on_close(GTK_WINDOW(boite), TRUE);
  // Ce que WebKit met en page lui-même ; le reste, le système d'impression le fait.
  gtk_print_unix_dialog_set_manual_capabilities(
      boite, static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_NUMBER_UP | GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT |
                                               GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_REVERSE |
                                               GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_COLLATE |
                                               GTK_PRINT_CAPABILITY_SCALE));
  gtk_print_unix_dialog_set_embed_page_setup(boite, TRUE);
  GtkPrintSettings* r = webkit_print_operation_get_print_settings(operation);
  if (!r) r = derniersReglages;
  if (r) gtk_print_unix_dialog_set_settings(boite, r);
  GtkPageSetup* p = webkit_print_operation_get_page_setup(operation);
  if (!p) p = dernierePage;
  if (p) gtk_print_unix_dialog_set_page_setup(boite, p);

  Reponse reponse{g_main_loop_new(nullptr, FALSE)};
  const gulong id = g_signal_connect(boite, "response", G_CALLBACK(reponse_cb), &reponse);
  gtk_window_present(GTK_WINDOW(boite));
  g_main_loop_run(reponse.boucle);
  g_signal_handler_disconnect(boite, id);
  g_main_loop_unref(reponse.boucle);

  const bool imprimer = reponse.valeur == GTK_RESPONSE_OK;
  if (imprimer) {
    GtkPrintSettings* reglages = gtk_print_unix_dialog_get_settings(boite);
    if (GtkPrinter* imprimante = gtk_print_unix_dialog_get_selected_printer(boite))
      gtk_print_settings_set_printer(reglages, gtk_printer_get_name(imprimante));
    GtkPageSetup* page = gtk_print_unix_dialog_get_page_setup(boite);
    webkit_print_operation_set_print_settings(operation, reglages);
    webkit_print_operation_set_page_setup(operation, page);
    g_set_object(&dernierePage, page);
    g_set_object(&derniersReglages, reglages);
    g_object_unref(reglages);
  }
  gtk_window_destroy(GTK_WINDOW(boite));
  g_object_unref(boite);
  return imprimer;
}

void lancer(WebKitWebView* v, WebKitPrintOperation* operation, LimiteImpression::Demandeur qui) {
  EtatImpression& e = etatDe(v);
  const gint64 maintenant = g_get_monotonic_time();
  const bool geste = e.geste && maintenant - e.geste <= gesteValable;
  if (!limite.autoriser(Horloge::now(), qui, e.document, geste)) return;
  if (qui == LimiteImpression::Demandeur::autreCadre) e.geste = 0;  // un geste, une boîte
  const bool imprimer = choisir(operation, fenetreDe(v));
  limite.finie(Horloge::now(), imprimer);
  if (!imprimer) return;
  // Une impression lancée finit plus tard : l'opération doit vivre jusque-là.
  g_object_ref(operation);
  g_signal_connect(operation, "finished", G_CALLBACK(finie_cb), nullptr);
  webkit_print_operation_print(operation);
}

void signature_cb(WebKitUserContentManager*, JSCValue* valeur, gpointer) {
  if (!jsc_value_is_string(valeur)) return;
  g_autofree char* texte = jsc_value_to_string(valeur);
  if (texte && memeJeton(texte, secret())) signature = g_get_monotonic_time();
}

gboolean evenement_cb(GtkEventControllerLegacy* c, GdkEvent* evenement, gpointer) {
  switch (gdk_event_get_event_type(evenement)) {
    case GDK_BUTTON_PRESS:
    case GDK_KEY_PRESS:
    case GDK_TOUCH_BEGIN: {
      auto* v = WEBKIT_WEB_VIEW(gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(c)));
      etatDe(v).geste = g_get_monotonic_time();
      break;
    }
    default: break;
  }
  return FALSE;  // seulement vu passer : la page le reçoit
}

}  // namespace

void imprimer(WebKitWebView* v) {
  if (!v) return;
  WebKitPrintOperation* operation = webkit_print_operation_new(v);
  lancer(v, operation, LimiteImpression::Demandeur::utilisateur);
  g_object_unref(operation);
}

gboolean impressionPage_cb(WebKitWebView* v, WebKitPrintOperation* operation, gpointer) {
  if (anticipee(v)) return TRUE;  // jamais de boîte pour une page pas encore acceptée
  // Toujours traité ici : la boîte par défaut de WebKit ne connaît pas la limite. Signé juste
  // avant par le script du cadre principal : la page ; sinon un cadre intérieur, qu'on ne
  // sait pas situer.
  const bool signee = signature && g_get_monotonic_time() - signature <= signatureValable;
  signature = 0;
  g_object_ref(operation);
  lancer(v, operation, signee ? LimiteImpression::Demandeur::page : LimiteImpression::Demandeur::autreCadre);
  g_object_unref(operation);
  return TRUE;
}

void connecterImpression(WebKitUserContentManager* ucm) {
  const std::string source = scriptSignatureImpression(secret());
  WebKitUserScript* s = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, s);
  webkit_user_script_unref(s);
  const std::string signal = "script-message-received::" + std::string(gestionnaireImpression);
  g_signal_connect(ucm, signal.c_str(), G_CALLBACK(signature_cb), nullptr);
  webkit_user_content_manager_register_script_message_handler(ucm, std::string(gestionnaireImpression).c_str(),
                                                              nullptr);
}

void suivreGestes(WebKitWebView* v) {
  GtkEventController* c = gtk_event_controller_legacy_new();
  // Avant la vue, qui ne doit rien perdre : le contrôleur regarde et laisse passer.
  gtk_event_controller_set_propagation_phase(c, GTK_PHASE_CAPTURE);
  g_signal_connect(c, "event", G_CALLBACK(evenement_cb), nullptr);
  gtk_widget_add_controller(GTK_WIDGET(v), c);
}

void nouveauDocumentImpression(WebKitWebView* v) {
  EtatImpression& e = etatDe(v);
  limite.oublierDocument(e.document);
  e.document = prochainDocument++;
}

void oublierImpression(WebKitWebView* v) {
  if (auto it = etats.find(v); it != etats.end()) {
    limite.oublierDocument(it->second.document);
    etats.erase(it);
  }
}

}  // namespace ixo
