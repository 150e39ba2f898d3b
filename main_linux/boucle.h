#pragma once
// La boucle principale de GLib, telle que le commun la demande : dépôts et minuteurs sur le
// contexte par défaut, celui du fil principal.
#include "common/boucle.h"

namespace ixo {

const BouclePrincipale& bouclePrincipale();

}  // namespace ixo
