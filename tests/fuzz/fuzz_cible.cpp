// Les liens ixo:// et les seconds lancements arrivent du dehors (sous Linux, de tout
// programme du bus de session). Pour toute entrée acceptée, l'adresse est en https sur l'hôte
// exact de l'instance, sans identifiants, port, octet de contrôle ni segment « .. ».
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/cible.h"
#include "common/instance.h"
#include "common/nom.h"

namespace {

int hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Un segment du chemin qui vaut « .. » une fois désechappé, « / » et « \ » compris.
bool remonte(std::string_view chemin) {
  std::string segment;
  for (size_t i = 0; i <= chemin.size(); ++i) {
    char c = i < chemin.size() ? chemin[i] : '/';
    if (c == '%' && i + 2 < chemin.size() && hexa(chemin[i + 1]) >= 0 && hexa(chemin[i + 2]) >= 0) {
      c = static_cast<char>(hexa(chemin[i + 1]) * 16 + hexa(chemin[i + 2]));
      i += 2;
    }
    if (c == '/' || c == '\\') {
      if (segment == "..") return true;
      segment.clear();
    } else {
      segment += c;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  const auto r = ixo::lireCible(texte);
  if (!r) {
    if (r.erreur().message.empty()) std::abort();
    return 0;
  }
  const auto& c = r.valeur();
  if (!ixo::estNomInstance(c.nom)) std::abort();
  // « https:// », l'hôte exact, puis « / » : ni identifiants (« @ » avant l'hôte), ni port.
  const std::string racine = "https://" + ixo::hoteInstance(c.nom) + "/";
  if (c.adresse.compare(0, racine.size(), racine) != 0) std::abort();
  for (const char o : c.adresse) {
    const auto octet = static_cast<unsigned char>(o);
    if (octet < 0x20 || octet >= 0x7F || o == '\\' || o == ' ') std::abort();
  }
  const std::string_view suite = std::string_view(c.adresse).substr(racine.size() - 1);
  if (remonte(suite.substr(0, suite.find_first_of("?#")))) std::abort();
  return 0;
}
