#pragma once
// La barre des menus, construite une fois au démarrage, quand vue et delegue existent.
#include <cstdint>
#include <string_view>
#include <vector>

#include "main_darwin/objc.h"

namespace ixo {

// Un élément : masque 0 laisse celui d’AppKit, cible nil suit la chaîne des répondeurs,
// étiquette 0 n’est pas envoyée.
id element(std::string_view titre, std::string_view action, std::string_view touche, std::uint64_t masque, id cible,
           long etiquette = 0);
id menu(std::string_view titre, const std::vector<id>& elements);
id sep();

void construireMenus();
// validateMenuItem: du délégué : l’élément des notifications de l’instance, puis ce que la
// recherche en dit (recherche.h, validerElement). AppKit le demande avant de montrer un
// élément ou d’en suivre le raccourci.
bool validerElementMenu(id element);
// Le sous-menu « Téléchargements » refait d’après la liste de la session.
void rafraichirMenuTelechargements();

}  // namespace ixo
