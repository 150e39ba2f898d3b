#pragma once
#include <string_view>

namespace ixo {

// Domaine du service, fixé à la construction (IXO_DOMAINE_SERVICE).
inline constexpr std::string_view domaineService = IXO_DOMAINE_SERVICE;

}  // namespace ixo
