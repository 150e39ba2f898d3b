#include "main_darwin/file.h"

#include <utility>

#include "main_darwin/etat.h"
#include "main_darwin/objc.h"

namespace ixo {

std::vector<std::function<void()>>& fileAttente = *new std::vector<std::function<void()>>;
std::mutex& verrouFile = *new std::mutex;

void surFilPrincipal(std::function<void()> tache) {
  {
    std::lock_guard verrou(verrouFile);
    fileAttente.push_back(std::move(tache));
  }
  // Hors du verrou : sel prend verrouSel, et les deux ne se tiennent jamais ensemble.
  msg<void>(delegue, "performSelectorOnMainThread:withObject:waitUntilDone:", sel("ixoFile:"), nil, NO);
}

void executerFile() {
  std::vector<std::function<void()>> prises;
  {
    std::lock_guard verrou(verrouFile);
    prises.swap(fileAttente);
  }
  // Une tâche peut en déposer une autre : elle va dans la nouvelle liste, pour plus tard.
  for (auto& tache : prises) tache();
}

}  // namespace ixo
