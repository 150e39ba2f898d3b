#pragma once
// Impression : gestes, bornes par document, opération de WebKitGTK.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace ixo {

void imprimer(WebKitWebView* v);
gboolean impressionPage_cb(WebKitWebView* v, WebKitPrintOperation* operation, gpointer);
// Le script du cadre principal qui signe ses window.print(), et son gestionnaire.
void connecterImpression(WebKitUserContentManager* ucm);
// Les gestes de l'utilisateur sur la vue (touche, bouton), que l'impression d'un cadre exige.
void suivreGestes(WebKitWebView* v);
void nouveauDocumentImpression(WebKitWebView* v);
void oublierImpression(WebKitWebView* v);

}  // namespace ixo
