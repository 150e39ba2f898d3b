#pragma once
// L’offre de copier l’application dans un dossier Applications, faite au démarrage.
namespace ixo {

// Vrai quand la copie installée a été lancée : le programme doit alors finir.
bool proposerInstallation();

}  // namespace ixo
