// Écrit la page d'accueil d'ixo telle que la coquille Linux l'affiche, pour que la fenêtre
// nue charge exactement le même document.
#include <cstdio>

#include "common/accueil.h"

int main() {
  const std::string page = ixo::pageAccueil("<kbd>Ctrl</kbd> <kbd>⇧</kbd> <kbd>E</kbd>");
  return std::fwrite(page.data(), 1, page.size(), stdout) == page.size() ? 0 : 1;
}
