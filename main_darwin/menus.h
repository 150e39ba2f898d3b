#pragma once
// La barre des menus, construite une fois au démarrage, quand vue et delegue existent.
namespace ixo {

void construireMenus();

}  // namespace ixo
