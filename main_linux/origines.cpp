/*
 * Judges whose document a view shows from its current address, plus what was recorded per view
 * pointer until oublierOrigine drops it.
 */
#include "main_linux/origines.h"

#include <map>

#include "common/bandeau.h"
#include "main_linux/etat.h"

namespace ixo {

namespace {

std::map<WebKitWebView*, Origine> heritees;
std::map<WebKitWebView*, bool> pagesIxo;

}  // namespace

Origine origineVue(WebKitWebView* v) {
  const char* uri = webkit_web_view_get_uri(v);
  const auto it = heritees.find(v);
  return origineDocument(uri ? uri : "", it == heritees.end() ? Origine{} : it->second);
}

void heriterOrigine(WebKitWebView* v, const Origine& ouvrante) { heritees[v] = ouvrante; }

void oublierOrigine(WebKitWebView* v) {
  // The keys hold no reference: a new view allocated at a reused address would inherit stale
  // entries.
  heritees.erase(v);
  pagesIxo.erase(v);
}

void noterPageIxo(WebKitWebView* v, bool page) { pagesIxo[v] = page; }

bool pageIxo(WebKitWebView* v) {
  // For the main view, whatever noterPageIxo stored is ignored.
  if (v == vue) return etatPrincipal().pageIxo();
  const auto it = pagesIxo.find(v);
  // A view never noted counts as not ours.
  return it != pagesIxo.end() && it->second;
}

bool documentInstance() { return etatPrincipal().documentInstance(); }

}  // namespace ixo
