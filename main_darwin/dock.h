#pragma once
// L’étiquette de l’icône du Dock, que deux sources se partagent : l’avancement des
// téléchargements, prioritaire tant qu’ils courent, puis le compte de la page. Fil principal.
#include <string>

namespace ixo {

void etiquetteDockPage(const std::string& texte);
void etiquetteDockTelechargements(const std::string& texte);

}  // namespace ixo
