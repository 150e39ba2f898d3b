#pragma once
// Décisions de navigation des vues, et ce que chaque arbre de fenêtres a confié au système.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "common/navigation.h"

namespace ixo {

// Ce que l'arbre de fenêtres de cette vue a confié au système ; une fenêtre surgissante
// hérite de celui de l'ouvrante (uri et geste : la demande qui l'ouvre), et la vue est
// oubliée quand elle s'en va.
LimiteSysteme& limiteSysteme(WebKitWebView* v);
void heriterLimite(WebKitWebView* ouvrante, WebKitWebView* nouvelle, const char* uri, bool geste);
void oublierLimite(WebKitWebView* v);
// Un document principal validé dans v : ce qu'il rend aux limites (schémas, impression).
void nouveauDocumentLimites(WebKitWebView* v);
gboolean decision_cb(WebKitWebView* v, WebKitPolicyDecision* d, WebKitPolicyDecisionType type, gpointer);

}  // namespace ixo
