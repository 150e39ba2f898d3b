#pragma once
#include <string>
#include <string_view>

namespace ixo {

// Où vivent les réglages et les téléchargements. La coquille macOS choisit la convention
// macOS même quand elle tourne ici sur la plateforme simulée.
enum class Convention { macos, linux };
void choisirConvention(Convention c);
Convention conventionCourante();

// Joint deux chemins avec un seul séparateur et nettoie (ni double, ni final).
std::string joindreChemin(std::string_view a, std::string_view b);

// Dossier de configuration de l'utilisateur (macOS : HOME/Library/Application Support ;
// Linux : XDG_CONFIG_HOME s'il est absolu, sinon HOME/.config) ; sans HOME : TMPDIR,
// sinon /tmp.
std::string dossierConfigUtilisateur();

// Dossier personnel (HOME), vide s'il est inconnu.
std::string dossierPersonnel();

}  // namespace ixo
