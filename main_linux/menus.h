#pragma once
// La barre de menus et ses actions, d'après la table commune.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string_view>
#include <vector>

namespace ixo {

void construireMenus();
// Les actions de la table commune qu'un bureau Linux n'a pas, voulues absentes du menu.
const std::vector<std::string_view>& actionsAbsentesLinux();
// Le sous-menu « Téléchargements » refait d'après la liste de la session.
void rafraichirMenuTelechargements();

}  // namespace ixo
