#include "common/permission.h"

#include "common/nom.h"

namespace ixo {

namespace {

bool estHttps(std::string_view protocole) {
  constexpr std::string_view https = "https";
  if (protocole.size() != https.size()) return false;
  for (size_t i = 0; i < https.size(); ++i) {
    const char c = protocole[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != https[i]) return false;
  }
  return true;
}

}  // namespace

DecisionPermission deciderCapture(std::string_view protocole, std::string_view hote) {
  // En clair, n'importe qui sur le chemin pourrait glisser sa page sous un hôte du service.
  if (estHttps(protocole) && estHoteIxo(hote)) return DecisionPermission::accorder;
  return DecisionPermission::demander;
}

}  // namespace ixo
