// Les fonctions et constantes C que les bibliothèques simulées exportent : la table de fidélité les cite
// chacune avec sa page, comme les classes et leurs méthodes.
#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tests/mac/plateforme/banc.h"

namespace sim {
namespace {

struct Fonctions {
  std::mutex verrou;
  std::set<std::string> noms;
};
Fonctions& fonctions() {
  static Fonctions* f = new Fonctions;
  return *f;
}

}  // namespace

void declarerFonction(const char* nom) {
  std::lock_guard garde(fonctions().verrou);
  fonctions().noms.insert(nom);
}

std::vector<std::string> fonctionsSimulees() {
  std::lock_guard garde(fonctions().verrou);
  return {fonctions().noms.begin(), fonctions().noms.end()};
}

}  // namespace sim
