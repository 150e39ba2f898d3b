// normaliser et estHoteIxo sur des octets quelconques : pas de plantage, un nom rendu est
// toujours valide et se normalise en lui-même.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/nom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view texte(reinterpret_cast<const char*>(data), size);
  const auto r = ixo::normaliser(texte);
  if (r) {
    if (!ixo::estNomInstance(r.valeur())) std::abort();
    const auto encore = ixo::normaliser(r.valeur());
    if (!encore || encore.valeur() != r.valeur()) std::abort();
  } else if (r.erreur().message.empty()) {
    std::abort();
  }
  ixo::estHoteIxo(texte);
  return 0;
}
