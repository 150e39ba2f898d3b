#pragma once
// L’offre de copier l’application dans un dossier Applications, faite au démarrage.
#include <string>

namespace ixo {

// Réglages de construction : les vrais chemins de macOS ; les tests les dirigent vers
// des dossiers temporaires et des outils de remplacement.
struct CheminsInstallation {
  std::string applications;  // sans « / » final
  std::string ditto;
  std::string open;
};
CheminsInstallation& cheminsInstallation();

// Vrai quand la copie installée a été lancée : le programme doit alors finir.
bool proposerInstallation();

}  // namespace ixo
