#include "main_darwin/impression.h"

#include "main_darwin/etat.h"
#include "main_darwin/objc.h"

namespace ixo {
namespace {

// La vue de la fenêtre clé : une fenêtre surgissante s’imprime elle-même.
std::pair<id, id> vueEtFenetreCle() {
  for (const auto& [v, f] : fenetresPopup)
    if (vrai(f, "isKeyWindow")) return {v, f};
  return {vue, fenetre};
}

}  // namespace

void imprimer() {
  const auto [v, f] = vueEtFenetreCle();
  // printOperationWithPrintInfo: manque aux systèmes plus anciens : rien ne s’ouvre.
  if (!v || !repond(v, "printOperationWithPrintInfo:")) return;
  id infos = msg<id>(classe("NSPrintInfo"), "sharedPrintInfo");
  id operation = msg<id>(v, "printOperationWithPrintInfo:", infos);
  if (!operation) return;
  // En feuille sur sa fenêtre : AppKit n’en ouvre pas une seconde tant qu’elle est là, et
  // grise le menu d’ici là ; rien à rappeler à la fin.
  msg<void>(operation, "runOperationModalForWindow:delegate:didRunSelector:contextInfo:", f, nil,
            static_cast<SEL>(nullptr), static_cast<void*>(nullptr));
}

}  // namespace ixo
