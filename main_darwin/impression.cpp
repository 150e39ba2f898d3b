#include "main_darwin/impression.h"

#include <map>

#include "common/impression.h"
#include "main_darwin/etat.h"
#include "main_darwin/notifications.h"
#include "main_darwin/objc.h"

namespace ixo {
namespace {

LimiteImpression limite;
constexpr NSRect cadrePage{{0, 0}, {595, 842}};
using Demandeur = LimiteImpression::Demandeur;

// Le numéro du document principal de chaque vue, qui ne sert qu’à compter ses refus.
std::map<id, std::uint64_t> documents;
std::uint64_t prochainDocument = 1;

std::uint64_t documentDe(id v) {
  auto& d = documents[v];
  if (!d) d = prochainDocument++;
  return d;
}

// La vue de la fenêtre clé : une fenêtre surgissante s’imprime elle-même.
std::pair<id, id> vueEtFenetreCle() {
  for (const auto& [v, f] : fenetresPopup)
    if (vrai(f, "isKeyWindow")) return {v, f};
  return {vue, fenetre};
}

void lancer(id v, id f, Demandeur qui) {
  // printOperationWithPrintInfo: manque aux systèmes plus anciens : rien ne s’ouvre.
  if (!v || !f || !repond(v, "printOperationWithPrintInfo:")) return;
  // Seul le cadre principal d’une page envoie « imprimer » (script et messages du seul cadre
  // principal) : jamais un autre cadre, d’où aucun geste à demander.
  if (!limite.autoriser(LimiteImpression::Horloge::now(), qui, documentDe(v), false)) return;
  id infos = msg<id>(classe("NSPrintInfo"), "sharedPrintInfo");
  id operation = msg<id>(v, "printOperationWithPrintInfo:", infos);
  if (!operation) {
    limite.finie(LimiteImpression::Horloge::now(), true);  // rien montré, rien refusé
    return;
  }
  // La vue d’impression de WebKit naît d’un cadre nul : sans une taille de page, la feuille
  // peut sortir blanche. A4 en points, le papier des bureaux français ; la mise en page
  // reprend ensuite la taille que l’utilisateur choisit.
  msg<void>(msg<id>(operation, "view"), "setFrame:", cadrePage);
  // En feuille sur sa fenêtre ; la fin rappelle le délégué, qui rouvre la porte.
  msg<void>(operation, "runOperationModalForWindow:delegate:didRunSelector:contextInfo:", f, delegue,
            sel("printOperationDidRun:success:contextInfo:"), static_cast<void*>(nullptr));
}

}  // namespace

void imprimer() {
  const auto [v, f] = vueEtFenetreCle();
  lancer(v, f, Demandeur::utilisateur);
}

void imprimerPage(std::uint64_t source) {
  if (vue && sourceDe(vue) == source) return lancer(vue, fenetre, Demandeur::page);
  for (const auto& [v, f] : fenetresPopup)
    if (sourceDe(v) == source) return lancer(v, f, Demandeur::page);
}

void impressionFinie(bool imprimee) { limite.finie(LimiteImpression::Horloge::now(), imprimee); }

void nouveauDocumentImpression(id vueWeb) {
  limite.oublierDocument(documentDe(vueWeb));
  documents[vueWeb] = prochainDocument++;
}

void oublierImpression(id vueWeb) {
  if (auto it = documents.find(vueWeb); it != documents.end()) {
    limite.oublierDocument(it->second);
    documents.erase(it);
  }
}

}  // namespace ixo
