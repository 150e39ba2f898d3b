#pragma once

namespace ixo {

inline constexpr double zoomMin = 0.5;
inline constexpr double zoomMax = 3.0;
inline constexpr double pasZoom = 0.1;

// Les trois pas du zoom de la vue principale, sur la grille des dixièmes : un pas mène au
// dixième suivant (ou précédent), exact, sans la dérive des additions (1,2 et non
// 1,2000000000000002) ; un facteur hors grille (pincement) rejoint la grille au premier pas.
// Les bornes ne servent que de plafond en avant et de plancher en arrière.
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

// Le facteur gardé pour une instance : au centième (le pour-cent près), pour qu'un zoom
// choisi au pincement ne s'écrive pas avec dix-sept chiffres.
double arrondiZoom(double z);

// Un pavé tactile donne la molette en points (défilement précis) : autant font un cran.
inline constexpr double pointsParCran = 40.0;

}  // namespace ixo
