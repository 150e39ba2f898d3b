#pragma once
#include <string_view>

namespace ixo {

// Vrai pour une adresse http ou https (schéma en toute casse). Une fenêtre demandée par une
// page ne part au navigateur par défaut que si c'en est une : sinon la page ferait ouvrir
// au système un fichier local, un partage réseau ou le gestionnaire d'un schéma quelconque.
bool estAdresseWeb(std::string_view adresse);

}  // namespace ixo
