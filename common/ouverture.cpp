/*
 * Compares what precedes the first colon with http and https, ignoring ASCII case; without a colon
 * the answer is no.
 */
#include "common/ouverture.h"

#include "common/ascii.h"

namespace ixo {

bool estAdresseWeb(std::string_view adresse) {
  const auto deuxPoints = adresse.find(':');
  if (deuxPoints == std::string_view::npos) return false;
  const std::string_view schema = adresse.substr(0, deuxPoints);
  return egalSansCasseAscii(schema, "http") || egalSansCasseAscii(schema, "https");
}

}  // namespace ixo
