// La coquille macOS : tout le programme part d’ici, sur le fil principal.
#include <cstdio>

#include "common/demarrage.h"
#include "main_darwin/lancement.h"

int main(int argc, char** argv) {
  // Avant de charger le moindre cadre : --version ne montre rien.
  if (ixo::argumentsLancement(argc, argv).version) {
    std::puts(ixo::texteVersion().c_str());
    return 0;
  }
  return ixo::lancer(argc, argv);
}
