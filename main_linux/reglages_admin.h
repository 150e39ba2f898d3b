#pragma once
// Les réglages de l’administrateur sous Linux : ixo/admin.json dans un dossier de configuration
// du système ($XDG_CONFIG_DIRS, /etc/xdg par défaut), à root seul.
#include <string>
#include <string_view>
#include <vector>

#include "common/reglages_admin.h"

namespace ixo {

inline constexpr std::string_view fichierAdminLinux = "ixo/admin.json";

// Les dossiers de $XDG_CONFIG_DIRS dans l’ordre, sans les chemins relatifs que la norme
// écarte ; /etc/xdg quand la variable est absente ou vide (comme GLib).
std::vector<std::string> dossiersConfigSysteme(const char* variable);

// Pourquoi ce fichier ne vient pas de l’administrateur, vide s’il en vient : un fichier
// ordinaire à root, que ni son groupe ni les autres ne peuvent modifier, dans des dossiers
// qui sont tous à root et que personne d’autre ne peut modifier (un dossier à root marqué
// « sticky », comme /tmp, convient : nul autre que root n’y renomme ni n’y retire ce qui est
// à root). chemin : sans lien symbolique (realpath).
std::string refusConfiance(const std::string& chemin);

// Le premier ixo/admin.json de ces dossiers qui vient de l’administrateur (les autres sont
// écartés, chacun avec sa ligne) ; lu entier, il décide seul, même s’il n’apporte rien.
LectureAdmin lireReglagesAdminLinux(const std::vector<std::string>& dossiers);

// Au démarrage, avant toute décision : lus dans les dossiers de l’environnement, posés, et
// chaque écart au journal du système.
void chargerReglagesAdmin();

}  // namespace ixo
