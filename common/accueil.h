#pragma once
#include <span>
#include <string>
#include <utility>
#include <string_view>

namespace ixo {

// Raccourci affiché par la page d'accueil sur macOS.
inline constexpr std::string_view raccourciMac = "<kbd>⌘</kbd> <kbd>⇧</kbd> <kbd>E</kbd>";

// Base64 standard, complété par « = », sans saut de ligne.
std::string base64(std::string_view octets);

// Un emplacement « {{NOM}} » d'un gabarit et le texte qui le remplace.
using Emplacement = std::pair<std::string_view, std::string_view>;
// Remplace chaque emplacement en une passe ; les autres « {{ » restent tels quels.
std::string remplirGabarit(std::string_view gabarit, std::span<const Emplacement> emplacements);

// Page d'accueil complète, police et logo en adresses data:, raccourci inséré sans échappement.
// verrou : l'instance que l'entreprise a verrouillée (reglagesAdmin), que la page nomme sans en
// proposer d'autre ; ignoré s'il n'est pas un nom d'instance.
std::string pageAccueil(std::string_view raccourci, std::string_view verrou = {});

// La page rendue par pageAccueil, avec le jeton de cet affichage à sa place : chaque
// affichage de l'accueil en reçoit un neuf (nouveauJeton).
std::string poserJeton(std::string_view page, std::string_view jeton);

// Script de l'astuce du Dock : titre en texte brut, texte en fragment HTML.
std::string scriptBulle(std::string_view titre, std::string_view texte);

}  // namespace ixo
