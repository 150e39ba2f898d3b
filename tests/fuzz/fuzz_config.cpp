// Le lecteur des réglages sur des octets quelconques : pas de plantage, et ce qu'il accepte
// s'écrit puis se relit à l'identique.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/config.h"

namespace {

void allerRetour(std::string_view texte) {
  ixo::config lu;
  if (!ixo::decoderConfig(texte, lu)) return;
  lu.erreur.clear();
  const std::string ecrit = ixo::encoderConfig(lu);
  ixo::config relu;
  if (!ixo::decoderConfig(ecrit, relu) || !(relu == lu)) std::abort();
  if (ixo::encoderConfig(relu) != ecrit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texte(reinterpret_cast<const char*>(data), size);
  allerRetour(texte);
  // Les mêmes octets comme valeurs des clés : le fuzzeur atteint vite le tri par champ.
  allerRetour("{\"Recents\":[" + texte + "],\"LAST\":" + texte + ",\"erreur\":" + texte + "}");
  return 0;
}
