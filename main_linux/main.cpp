#include "common/demarrage.h"
#include "common/dossiers.h"
#include "main_linux/coquille.h"
#include "main_linux/lancement.h"

int main(int argc, char** argv) {
  ixo::jalon("main");
  ixo::choisirConvention(ixo::Convention::linux);
  return ixo::lancer(ixo::argumentsLancement(argc, argv), argc > 0 ? argv[0] : "ixo");
}
