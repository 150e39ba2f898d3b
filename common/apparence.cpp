/*
 * Translates raw desktop settings into common values, then combines these with the toolkit's own
 * settings; each result depends on the arguments alone.
 */
#include "common/apparence.h"

namespace ixo {

Schema schemaPortail(std::uint32_t valeur) {
  switch (valeur) {
    case 1: return Schema::sombre;
    case 2: return Schema::clair;
    default: return Schema::sansPreference;
  }
}

Schema schemaGnome(std::string_view valeur) {
  if (valeur == "prefer-dark") return Schema::sombre;
  if (valeur == "prefer-light") return Schema::clair;
  return Schema::sansPreference;
}

std::optional<bool> moinsDeMouvementPortail(std::uint32_t valeur) {
  if (valeur == 0) return false;
  if (valeur == 1) return true;
  // Kept distinct from false, so the caller can tell an unknown value from an explicit 0.
  return std::nullopt;
}

bool sombreVoulu(Schema bureau, bool sombreDeLaBoite) {
  return bureau == Schema::sansPreference ? sombreDeLaBoite : bureau == Schema::sombre;
}

bool animationsVoulues(bool moinsDeMouvement, bool animationsDeLaBoite) {
  // The desktop can only switch animations off: false, false still gives false.
  return !moinsDeMouvement && animationsDeLaBoite;
}

}  // namespace ixo
