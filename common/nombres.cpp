#include "common/nombres.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ixo {

namespace {

// Créée une fois, jamais libérée : les fils la partagent en lecture.
locale_t localeC() {
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

bool chiffre(char c) { return c >= '0' && c <= '9'; }

}  // namespace

NombresC::NombresC() : avant_(localeC() ? ::uselocale(localeC()) : static_cast<locale_t>(0)) {}

NombresC::~NombresC() {
  if (avant_) ::uselocale(avant_);
}

std::string texteDecimal(double valeur) {
  if (!std::isfinite(valeur)) return {};
  NombresC c;
  char tampon[32];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(tampon, sizeof tampon, "%.*g", precision, valeur);
    if (std::strtod(tampon, nullptr) == valeur) break;
  }
  return tampon;
}

std::optional<double> lireDecimal(std::string_view texte) {
  // strtod accepterait aussi des espaces, « inf », « 0x1p3 » : seuls chiffres, signe, point
  // et exposant passent.
  if (texte.empty()) return std::nullopt;
  bool unChiffre = false;
  for (char c : texte) {
    unChiffre = unChiffre || chiffre(c);
    if (!chiffre(c) && c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E') return std::nullopt;
  }
  if (!unChiffre) return std::nullopt;
  const std::string copie(texte);
  NombresC c;
  char* fin = nullptr;
  const double valeur = std::strtod(copie.c_str(), &fin);
  if (fin != copie.c_str() + copie.size()) return std::nullopt;
  return valeur;
}

}  // namespace ixo
