#pragma once
#include <string>
#include <string_view>

namespace ixo {

// 128 bits aléatoires du système, en 32 chiffres hexadécimaux.
std::string nouveauJeton();

// Le secret du pont pour tout le processus : seul le script de pont de la vue principale le
// porte, si bien qu'un cadre intérieur ou une autre vue qui poste au gestionnaire ne l'a pas.
const std::string& jetonPont();

// Comparaison en temps constant : la durée ne dit rien de la longueur du préfixe juste.
bool memeJeton(std::string_view a, std::string_view b);

}  // namespace ixo
