#include "main_darwin/alerte.h"

#include "main_darwin/objc.h"

namespace ixo {
namespace {
constexpr NSInteger premierBouton = 1000;  // NSAlertFirstButtonReturn
}  // namespace

int alerte(std::string_view titre, std::string_view texte, const std::vector<std::string_view>& boutons) {
  id a = msg<id>(classe("NSAlert"), "new");
  msg<void>(a, "setMessageText:", nsStr(titre));
  msg<void>(a, "setInformativeText:", nsStr(texte));
  // Le premier ajouté est le bouton par défaut (Retour).
  for (std::string_view b : boutons) msg<id>(a, "addButtonWithTitle:", nsStr(b));
  const NSInteger reponse = msg<NSInteger>(a, "runModal");
  msg<void>(a, "release");
  return static_cast<int>(reponse - premierBouton);
}

}  // namespace ixo
