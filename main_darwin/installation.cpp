#include "main_darwin/installation.h"

namespace ixo {

// En attendant l’offre d’installation : le démarrage continue toujours.
bool proposerInstallation() { return false; }

}  // namespace ixo
