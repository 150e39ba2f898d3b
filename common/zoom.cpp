#include "common/zoom.h"

#include <algorithm>
#include <cmath>

namespace ixo {

namespace {

// Compté en dixièmes, un facteur à un millionième près d'un dixième (une addition qui a
// dérivé) compte pour ce dixième.
constexpr double dixiemes = 10;
constexpr double toleranceGrille = 1e-6;
// Au-delà, ce n'est plus un zoom mais un nombre absurde : le plafond.
constexpr double zoomAbsurde = 1000;

}  // namespace

// Un nombre de dixièmes divisé par dix est le double le plus proche de ce dixième : 12 / 10
// vaut exactement 1.2, celui qu'écrit « 1.2 ».
double pasZoomAvant(double z) {
  if (!std::isfinite(z)) return 1.0;
  if (z >= zoomMax) return zoomMax;
  return std::min((std::floor(z * dixiemes + toleranceGrille) + 1) / dixiemes, zoomMax);
}

double pasZoomArriere(double z) {
  if (!std::isfinite(z)) return 1.0;
  if (z <= zoomMin) return zoomMin;
  if (z > zoomAbsurde) return zoomMax;
  return std::max((std::ceil(z * dixiemes - toleranceGrille) - 1) / dixiemes, zoomMin);
}

double pasZoomReel(double) { return 1.0; }

double arrondiZoom(double z) {
  if (!std::isfinite(z)) return z;
  return std::round(z * 100) / 100;
}

int pasMolette(double& cumul, double dy) {
  if (!std::isfinite(dy)) return 0;
  if ((cumul < 0 && dy > 0) || (cumul > 0 && dy < 0)) cumul = 0;
  cumul += dy;
  if (cumul <= -1.0) {
    // The excess is dropped, not carried over: a dy of -3.5 gives one step.
    cumul = 0;
    return 1;
  }
  if (cumul >= 1.0) {
    cumul = 0;
    return -1;
  }
  return 0;
}

double zoomPince(double z, double grossissement) {
  if (!std::isfinite(z) || !std::isfinite(grossissement)) return z;
  return std::clamp(z * (1.0 + grossissement), zoomMin, zoomMax);
}

}  // namespace ixo
