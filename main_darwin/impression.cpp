#include "main_darwin/impression.h"

#include "common/impression.h"
#include "main_darwin/etat.h"
#include "main_darwin/notifications.h"
#include "main_darwin/objc.h"

namespace ixo {
namespace {

LimiteImpression limite;
constexpr NSRect cadrePage{{0, 0}, {595, 842}};

// La vue de la fenêtre clé : une fenêtre surgissante s’imprime elle-même.
std::pair<id, id> vueEtFenetreCle() {
  for (const auto& [v, f] : fenetresPopup)
    if (vrai(f, "isKeyWindow")) return {v, f};
  return {vue, fenetre};
}

void lancer(id v, id f, bool parLaPage) {
  // printOperationWithPrintInfo: manque aux systèmes plus anciens : rien ne s’ouvre.
  if (!v || !f || !repond(v, "printOperationWithPrintInfo:")) return;
  if (!limite.autoriser(LimiteImpression::Horloge::now(), parLaPage)) return;
  id infos = msg<id>(classe("NSPrintInfo"), "sharedPrintInfo");
  id operation = msg<id>(v, "printOperationWithPrintInfo:", infos);
  if (!operation) {
    limite.finie(LimiteImpression::Horloge::now());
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
  lancer(v, f, false);
}

void imprimerPage(std::uint64_t source) {
  if (vue && sourceDe(vue) == source) return lancer(vue, fenetre, true);
  for (const auto& [v, f] : fenetresPopup)
    if (sourceDe(v) == source) return lancer(v, f, true);
}

void impressionFinie() { limite.finie(LimiteImpression::Horloge::now()); }

}  // namespace ixo
