#include "main_darwin/verification/bilan.h"

#include <cstdlib>

namespace ixo {
namespace {

struct Bilan {
  std::FILE* sortie = stdout;
  int verifications = 0;
  int echecs = 0;
};
Bilan bilan;

}  // namespace

void commencerBilan(std::FILE* sortie) { bilan = {sortie, 0, 0}; }

void noter(bool reussi, const std::string& quoi, const std::string& detail) {
  ++bilan.verifications;
  if (!reussi) ++bilan.echecs;
  std::fprintf(bilan.sortie, "%s %s%s%s\n", reussi ? "ok   " : "ÉCHEC", quoi.c_str(), detail.empty() ? "" : " : ",
               detail.c_str());
}

void remarquer(const std::string& texte) { std::fprintf(bilan.sortie, "      %s\n", texte.c_str()); }

int conclure() {
  std::fprintf(bilan.sortie, "%d vérifications, %d échec%s\n", bilan.verifications, bilan.echecs,
               bilan.echecs > 1 ? "s" : "");
  std::fflush(nullptr);
  return bilan.echecs ? EXIT_FAILURE : EXIT_SUCCESS;
}

}  // namespace ixo
