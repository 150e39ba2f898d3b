#pragma once

namespace ixo {

inline constexpr double zoomMin = 0.5;
inline constexpr double zoomMax = 3.0;
inline constexpr double pasZoom = 0.1;

// Les trois pas du zoom de la vue principale. Additions IEEE simples, sans arrondi à une
// grille : les bornes ne servent que de plafond en avant et de plancher en arrière.
double pasZoomAvant(double z);
double pasZoomArriere(double z);
double pasZoomReel(double z);

// La molette avec Contrôle : les déplacements s'ajoutent jusqu'à un cran entier
// (un pavé tactile en envoie de petits), puis un pas. dy < 0 (vers le haut) agrandit.
// Rend +1 pour un pas en avant, -1 en arrière, 0 pour rien encore ; un changement de sens
// repart de zéro.
int pasMolette(double& cumul, double dy);

// Le pincement d'un pavé tactile : chaque événement agrandit de sa part (0,05 : 5 %), dans
// les mêmes bornes que les pas ; une valeur absurde ou un facteur déjà absurde ne changent rien.
double zoomPince(double z, double grossissement);

// Un pavé tactile donne la molette en points (défilement précis) : autant font un cran.
inline constexpr double pointsParCran = 40.0;

}  // namespace ixo
