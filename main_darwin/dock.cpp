#include "main_darwin/dock.h"

#include "common/progression.h"
#include "main_darwin/etat.h"
#include "main_darwin/objc.h"

namespace ixo {
namespace {

std::string comptePage, avancement, posee;

// Posée seulement quand elle change : une page qui répète ne touche pas au Dock.
void poser() {
  const std::string texte = etiquetteDock(avancement, comptePage);
  if (texte == posee || !appli) return;
  posee = texte;
  msg<void>(msg<id>(appli, "dockTile"), "setBadgeLabel:", texte.empty() ? nil : nsStr(texte));
}

}  // namespace

void etiquetteDockPage(const std::string& texte) {
  comptePage = texte;
  poser();
}

void etiquetteDockTelechargements(const std::string& texte) {
  avancement = texte;
  poser();
}

}  // namespace ixo
