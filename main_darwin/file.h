#pragma once
// Le passage d’un fil quelconque au fil principal : une file de fermetures, vidée par
// l’action ixoFile: du délégué qu’AppKit délivre sur le fil principal.
#include <functional>
#include <mutex>
#include <vector>

namespace ixo {

// Jamais détruites : une vérification qui finit pendant exit y dépose encore son issue.
extern std::vector<std::function<void()>>& fileAttente;
extern std::mutex& verrouFile;

// Depuis n’importe quel fil ; rend la main tout de suite.
void surFilPrincipal(std::function<void()> tache);

// Fil principal : exécute, dans l’ordre des dépôts, tout ce qui attend à cet instant.
void executerFile();

}  // namespace ixo
