#include "common/json_lecture.h"

#include <algorithm>
#include <cmath>

#include "common/nombres.h"

namespace ixo {
namespace {

bool chiffre(char c) { return c >= '0' && c <= '9'; }

// Longueur du nombre JSON qui commence en i (grammaire exacte), 0 si ce n'en est pas un.
size_t longueurNombre(std::string_view s, size_t i) {
  const size_t debut = i;
  if (i < s.size() && s[i] == '-') ++i;
  if (i >= s.size() || !chiffre(s[i])) return 0;
  // A leading zero ends the integer part, so 012 yields length 1 and the walk resumes on 12.
  if (s[i] == '0') ++i;
  else while (i < s.size() && chiffre(s[i])) ++i;
  if (i < s.size() && s[i] == '.') {
    if (++i >= s.size() || !chiffre(s[i])) return 0;
    while (i < s.size() && chiffre(s[i])) ++i;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i >= s.size() || !chiffre(s[i])) return 0;
    while (i < s.size() && chiffre(s[i])) ++i;
  }
  return i - debut;
}

// Le même calcul que le lecteur JSON (strtod), sans dépendre de la locale.
bool horsDePortee(std::string_view nombre) {
  const auto valeur = lireDecimal(nombre);
  return valeur && !std::isfinite(*valeur);
}

// Parcourt les caractères hors des chaînes ; rappel(i) rend le nombre de caractères lus.
template <typename Rappel>
void parcourir(std::string_view s, Rappel&& rappel) {
  bool chaine = false;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (chaine) {
      // Skipping two characters keeps an escaped quote from closing the string; a trailing
      // backslash just pushes i past the end, which stops the loop.
      if (c == '\\') i += 2;
      else {
        chaine = c != '"';
        ++i;
      }
      continue;
    }
    if (c == '"') {
      chaine = true;
      ++i;
      continue;
    }
    const size_t lu = rappel(i);
    if (lu == 0) return;
    i += lu;
  }
}

}  // namespace

size_t profondeurJson(std::string_view texte, size_t borne) {
  size_t profondeur = 0, plusProfond = 0;
  parcourir(texte, [&](size_t i) -> size_t {
    const char c = texte[i];
    if (c == '[' || c == '{') {
      plusProfond = std::max(plusProfond, ++profondeur);
      if (plusProfond > borne) return 0;
    } else if ((c == ']' || c == '}') && profondeur > 0) {
      --profondeur;
    }
    return 1;
  });
  return plusProfond;
}

std::optional<std::string> bornerNombres(std::string_view texte) {
  std::optional<std::string> sortie;
  size_t copie = 0;  // texte[..copie) est déjà dans sortie
  parcourir(texte, [&](size_t i) -> size_t {
    const char c = texte[i];
    if (c != '-' && !chiffre(c)) return 1;
    const size_t n = longueurNombre(texte, i);
    // A lone minus is stepped over, since returning 0 would end the whole walk.
    if (n == 0) return 1;
    if (horsDePortee(texte.substr(i, n))) {
      if (!sortie) sortie.emplace();
      // For [1,1e400] this copies "[1,", then the maximum is added, and the final append supplies
      // "]".
      sortie->append(texte.substr(copie, i - copie));
      sortie->append(c == '-' ? "-1.7976931348623157e308" : "1.7976931348623157e308");
      copie = i + n;
    }
    return n;
  });
  if (sortie) sortie->append(texte.substr(copie));
  return sortie;
}

}  // namespace ixo
