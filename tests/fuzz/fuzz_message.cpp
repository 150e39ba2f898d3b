// Octets quelconques postés par une page : le décodeur et param ne doivent jamais planter,
// et ce qu'ils rendent doit rester cohérent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/pont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  const auto message = ixo::decoderMessage(texte);
  if (!message) return 0;
  for (size_t i = 0; i <= message->parametres.size(); ++i) (void)ixo::param(*message, i);
  // Chaque paramètre brut est du JSON valide : un nouveau message qui l'embarque se décode.
  std::string reconstruit = "{\"params\":[";
  for (size_t i = 0; i < message->parametres.size(); ++i) {
    if (i) reconstruit += ',';
    reconstruit += message->parametres[i];
  }
  reconstruit += "]}";
  // Réécrit, un nombre peut s'allonger (1e400 devient 1.7976931348623157e+308) : au-delà
  // de la borne, le message reconstruit est légitimement refusé.
  if (reconstruit.size() > ixo::tailleMessageMax) return 0;
  const auto relu = ixo::decoderMessage(reconstruit);
  if (!relu || relu->parametres != message->parametres) std::abort();
  return 0;
}
