#pragma once
// Recherche dans la page : ce que dit la barre de recherche.
#include <string>

namespace ixo {

// Au-delà, WebKit cesse de compter : la barre dit « plus de ».
inline constexpr unsigned resultatsMax = 1000;

// « Aucun résultat », « 1 résultat », « 12 résultats », « Plus de 1000 résultats » ; vide
// pour un texte cherché vide.
std::string texteResultats(bool texteVide, unsigned nombre);

}  // namespace ixo
