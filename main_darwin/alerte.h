#pragma once
// Alerte modale : un titre, un texte, des boutons ; rend la position du bouton pressé.
#include <string_view>
#include <vector>

namespace ixo {

int alerte(std::string_view titre, std::string_view texte, const std::vector<std::string_view>& boutons);

}  // namespace ixo
