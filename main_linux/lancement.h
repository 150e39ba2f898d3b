#pragma once
#include "common/demarrage.h"

namespace ixo {

// Crée l'application GTK (une seule instance par session) et la lance ; rend le code de sortie.
int lancer(const ArgumentsLancement& arguments, const char* programme);

}  // namespace ixo
