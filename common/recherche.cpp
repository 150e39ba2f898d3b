/*
 * Picks the search bar's wording for a match count: 1000 is still given exactly, 1001 becomes «
 * Plus de 1000 résultats ».
 */
#include "common/recherche.h"

namespace ixo {

std::string texteResultats(bool texteVide, unsigned nombre) {
  if (texteVide) return {};
  if (nombre == 0) return "Aucun résultat";
  if (nombre == 1) return "1 résultat";
  if (nombre > resultatsMax) return "Plus de " + std::to_string(resultatsMax) + " résultats";
  return std::to_string(nombre) + " résultats";
}

}  // namespace ixo
