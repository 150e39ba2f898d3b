/*
 * Works out which origin owns the document in a web view, and whether it is one of ixo's own
 * pages. What is noted per view sits in two maps keyed by the bare pointer, but the main view's
 * page flag comes from etatPrincipal().
 */
#include "main_darwin/origines.h"

#include <map>

#include "common/bandeau.h"
#include "main_darwin/etat.h"

namespace ixo {

namespace {

std::map<id, Origine> heritees;
std::map<id, bool> pagesIxo;

}  // namespace

Origine origineVue(id vueWeb) {
  const std::string adresse = texteDe(msg<id>(msg<id>(vueWeb, "URL"), "absoluteString"));
  const auto it = heritees.find(vueWeb);
  return origineDocument(adresse, it == heritees.end() ? Origine{} : it->second);
}

Origine origineWebKit(id origine) {
  if (!origine) return {};
  Origine o;
  o.protocole = minusculesAscii(texteDe(msg<id>(origine, "protocol")));
  o.hote = minusculesAscii(texteDe(msg<id>(origine, "host")));
  // 0 : le port par défaut du protocole (WKSecurityOrigin.port).
  const NSInteger port = msg<NSInteger>(origine, "port");
  // https with 443 leaves o.port unset, just as 0 does, so both give the same Origine; https with
  // 8443 keeps 8443.
  const bool parDefaut = port == 0 || (o.protocole == "https" && port == 443) || (o.protocole == "http" && port == 80);
  if (!parDefaut) o.port = static_cast<int>(port);
  // Sans protocole ni hôte, l’origine n’est celle de personne.
  if (o.protocole.empty() || o.hote.empty()) return {};
  return o;
}

void heriterOrigine(id vueWeb, const Origine& ouvrante) { heritees[vueWeb] = ouvrante; }

void oublierOrigine(id vueWeb) {
  // Otherwise a later view allocated at the same address would take over these entries.
  heritees.erase(vueWeb);
  pagesIxo.erase(vueWeb);
}

void noterPageIxo(id vueWeb, bool page) { pagesIxo[vueWeb] = page; }

bool pageIxo(id vueWeb) {
  if (vueWeb == vue) return etatPrincipal().pageIxo();
  const auto it = pagesIxo.find(vueWeb);
  // A view never noted counts as a web document.
  return it != pagesIxo.end() && it->second;
}

bool documentInstance() { return vue && etatPrincipal().documentInstance(); }

}  // namespace ixo
