// ixo-verifier [--hors-ligne] [--sans-page] [--paquet CHEMIN/ixo.app]
#include <cstdio>
#include <cstring>

#include "main_darwin/verification/verification.h"

// Returns 2 on a usage error, otherwise the result of verifierSysteme.
int main(int argc, char** argv) {
  ixo::ReglagesVerification reglages;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--hors-ligne")) {
      reglages.horsLigne = true;
    } else if (!std::strcmp(argv[i], "--sans-page")) {
      reglages.sansPage = true;
      // Actions on the page need the page, so both settings change together.
      reglages.actionsDeLaPage = false;
    } else if (!std::strcmp(argv[i], "--paquet") && i + 1 < argc) {
      // Consumes the path as well. A final --paquet without a path falls through to the usage
      // message.
      reglages.paquet = argv[++i];
    } else {
      std::fprintf(stderr, "usage : %s [--hors-ligne] [--sans-page] [--paquet CHEMIN/ixo.app]\n", argv[0]);
      return 2;
    }
  }
  return ixo::verifierSysteme(reglages, stdout);
}
