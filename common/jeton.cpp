#include "common/jeton.h"

#include <unistd.h>

#include <array>
#include <cstdlib>

#if defined(__APPLE__)
#include <sys/random.h>
#endif

namespace ixo {

std::string nouveauJeton() {
  std::array<unsigned char, 16> octets{};
  // getentropy ne manque que sur un système hors d'usage : mieux vaut s'arrêter qu'émettre
  // un jeton devinable.
  if (getentropy(octets.data(), octets.size()) != 0) std::abort();
  static constexpr char hex[] = "0123456789abcdef";
  std::string jeton;
  jeton.reserve(2 * octets.size());
  for (unsigned char o : octets) {
    jeton += hex[o >> 4];
    jeton += hex[o & 15];
  }
  return jeton;
}

const std::string& jetonPont() {
  // Jamais détruit : un fil de vérification peut encore le lire pendant la sortie.
  static const std::string* jeton = new std::string(nouveauJeton());
  return *jeton;
}

bool memeJeton(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace ixo
