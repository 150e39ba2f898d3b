#include "main_linux/politique.h"

#include <libsoup/soup.h>

#include <map>
#include <string>

#include "common/config.h"
#include "common/navigation.h"
#include "main_linux/fenetres.h"
#include "main_linux/impression.h"

namespace ixo {

namespace {

LimitesParArbre<WebKitWebView*> limites;
std::map<WebKitWebView*, GestesNavigation> gestes;

void appliquer(WebKitPolicyDecision* d, const DecisionNavigation& decision) {
  // Independent of the verdict below: a cancelled navigation can still hand its address to the
  // system.
  if (!decision.adresseSysteme.empty()) ouvrirNavigateur(decision.adresseSysteme);
  switch (decision.politique) {
    case Politique::annuler: webkit_policy_decision_ignore(d); break;
    case Politique::autoriser: webkit_policy_decision_use(d); break;
    case Politique::telecharger: webkit_policy_decision_download(d); break;
  }
}

void deciderActionVue(WebKitWebView* v, WebKitPolicyDecision* d, bool nouvelleFenetre) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(d));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const char* schema = uri ? g_uri_peek_scheme(uri) : nullptr;
  const bool geste = webkit_navigation_action_is_user_gesture(action);
  // Pas d'accès à l'attribut download ici : après « use », WebKitGTK en fait lui-même un téléchargement.
  DecisionNavigation decision = deciderAction(true, false, schema ? schema : "", uri ? uri : "");
  // WebKitGTK ne dit pas de quel cadre part l'action ; un geste de l'utilisateur vaut un clic.
  if (!decision.adresseSysteme.empty() &&
      !limiteSysteme(v).autoriserSchema(LimiteSysteme::Horloge::now(), Cadre::inconnu, geste))
    decision.adresseSysteme.clear();  // l'action reste annulée, rien ne part
  // Un lien vers une nouvelle fenêtre ne fera pas de document ici : « create » s'en charge.
  if (decision.politique == Politique::autoriser && !nouvelleFenetre && uri) gestes[v].decidee(uri, geste);
  appliquer(d, decision);
}

void deciderReponseVue(WebKitPolicyDecision* d) {
  auto* rd = WEBKIT_RESPONSE_POLICY_DECISION(d);
  WebKitURIResponse* reponse = webkit_response_policy_decision_get_response(rd);
  const char* uri = webkit_uri_response_get_uri(reponse);
  SoupMessageHeaders* entetes = webkit_uri_response_get_http_headers(reponse);
  const char* disposition = entetes ? soup_message_headers_get_one(entetes, "Content-Disposition") : nullptr;
  // The third argument separates a response without HTTP headers from one that merely lacks
  // Content-Disposition; both give an empty string.
  appliquer(d, deciderReponse(true, webkit_response_policy_decision_is_mime_type_supported(rd), entetes != nullptr,
                              disposition ? disposition : "", uri ? uri : ""));
}

}  // namespace

LimiteSysteme& limiteSysteme(WebKitWebView* v) { return limites.de(v); }

void heriterLimite(WebKitWebView* ouvrante, WebKitWebView* nouvelle, const char* uri, bool geste) {
  limites.heriter(ouvrante, nouvelle);
  // Son premier document vient de la demande de l'ouvrante, et de son geste.
  if (uri) gestes[nouvelle].decidee(uri, geste);
}

void oublierLimite(WebKitWebView* v) {
  limites.oublier(v);
  gestes.erase(v);
  oublierImpression(v);
}

void nouveauDocumentLimites(WebKitWebView* v) {
  const char* uri = webkit_web_view_get_uri(v);
  limites.de(v).nouveauDocument(gestes[v].documentValide(uri ? uri : ""));
  nouveauDocumentImpression(v);
}

gboolean decision_cb(WebKitWebView* v, WebKitPolicyDecision* d, WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      deciderActionVue(v, d, false);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:  // un lien target=_blank ; « use » mène à « create »
      deciderActionVue(v, d, true);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      deciderReponseVue(d);
      return TRUE;
  }
  return FALSE;
}

}  // namespace ixo
