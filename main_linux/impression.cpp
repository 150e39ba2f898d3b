// Impression de la page montrée, par la boîte d'impression de WebKitGTK ; window.print()
// passe par la même porte, bornée.
#include "common/impression.h"
#include "main_linux/coquille.h"

namespace ixo {
namespace {

LimiteImpression limite;

GtkWindow* fenetreDe(WebKitWebView* v) {
  auto it = fenetresPopup.find(v);
  return it != fenetresPopup.end() ? it->second : fenetre;
}

// L'impression lancée est finie (« finished » suit aussi « failed ») : l'opération tenue
// jusque-là est rendue.
void finie_cb(WebKitPrintOperation* operation, gpointer) {
  limite.finie(LimiteImpression::Horloge::now());
  g_object_unref(operation);
}

// La boîte est modale et rend la main à sa fermeture ; une impression lancée finit plus
// tard, et l'opération doit vivre jusque-là.
void lancer(WebKitWebView* v, WebKitPrintOperation* operation, bool parLaPage) {
  if (!limite.autoriser(LimiteImpression::Horloge::now(), parLaPage)) return;
  const WebKitPrintOperationResponse r = webkit_print_operation_run_dialog(operation, fenetreDe(v));
  if (r == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
    limite.finie(LimiteImpression::Horloge::now());
    return;
  }
  g_object_ref(operation);
  g_signal_connect(operation, "finished", G_CALLBACK(finie_cb), nullptr);
}

}  // namespace

void imprimer(WebKitWebView* v) {
  if (!v) return;
  WebKitPrintOperation* operation = webkit_print_operation_new(v);
  lancer(v, operation, false);
  g_object_unref(operation);
}

gboolean impressionPage_cb(WebKitWebView* v, WebKitPrintOperation* operation, gpointer) {
  // Toujours traité ici : la boîte par défaut de WebKit ne connaît pas la limite.
  g_object_ref(operation);
  lancer(v, operation, true);
  g_object_unref(operation);
  return TRUE;
}

}  // namespace ixo
