// Les proxys que donne le système (un script d'autoconfiguration les écrit comme il veut) et la
// première ligne de la réponse d'un proxy, sur des octets quelconques : pas de plantage ; un
// proxy lu a un hôte (et un port s'il est HTTP), un statut lu est à trois chiffres.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/proxy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view texte(reinterpret_cast<const char*>(data), size);
  if (const auto p = ixo::lireProxy(texte)) {
    if (p->genre != ixo::Proxy::Genre::direct && p->hote.empty()) std::abort();
    if (p->genre == ixo::Proxy::Genre::http && p->port == 0) std::abort();
  }
  if (const auto statut = ixo::lireStatut(texte)) {
    if (*statut < 100 || *statut > 999) std::abort();
    ixo::issueDuStatut(*statut);
  }
  return 0;
}
