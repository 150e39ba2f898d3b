/*
 * Tells whether an address is http or https by comparing what precedes its first colon, without
 * examining the rest.
 */
#include "common/ouverture.h"

namespace ixo {

bool estAdresseWeb(std::string_view adresse) {
  const auto deuxPoints = adresse.find(':');
  // Without a colon there is no scheme, so a bare "example.com" is refused.
  if (deuxPoints == std::string_view::npos) return false;
  std::string_view schema = adresse.substr(0, deuxPoints);
  auto egal = [&](std::string_view attendu) {
    if (schema.size() != attendu.size()) return false;
    for (size_t i = 0; i < schema.size(); ++i) {
      const char c = schema[i];
      if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != attendu[i]) return false;
    }
    return true;
  };
  return egal("http") || egal("https");
}

}  // namespace ixo
