#pragma once
// Casse ASCII seulement : schémas, hôtes, en-têtes, clés et commutateurs sont de l'ASCII, et
// la casse de la locale (le turc, entre autres) ne doit jamais les changer.
#include <algorithm>
#include <string>
#include <string_view>

namespace ixo {

constexpr char minusculeAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string minusculesAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = minusculeAscii(c);
  return r;
}

constexpr bool egalSansCasseAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return minusculeAscii(x) == minusculeAscii(y); });
}

}  // namespace ixo
