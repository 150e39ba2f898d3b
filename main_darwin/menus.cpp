#include "main_darwin/menus.h"

namespace ixo {

// En attendant la barre des menus : l’application démarre sans.
void construireMenus() {}

}  // namespace ixo
