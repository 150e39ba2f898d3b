/*
 * Answers a version request on standard output before any GTK work; otherwise sets the Linux
 * convention and passes the parsed arguments to lancer.
 */
#include <cstdio>

#include "common/demarrage.h"
#include "common/dossiers.h"
#include "main_linux/fenetres.h"
#include "main_linux/lancement.h"

int main(int argc, char** argv) {
  ixo::jalon("main");
  const auto arguments = ixo::argumentsLancement(argc, argv);
  if (arguments.version) {
    std::puts(ixo::texteVersion().c_str());
    return 0;
  }
  ixo::choisirConvention(ixo::Convention::linux);
  return ixo::lancer(arguments, argc > 0 ? argv[0] : "ixo");
}
