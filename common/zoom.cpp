/*
 * Computes the next zoom factor for a step or a pinch, and gathers small wheel movements into
 * whole steps through a total the caller keeps between calls.
 */
#include "common/zoom.h"

#include <algorithm>
#include <cmath>

namespace ixo {

double pasZoomAvant(double z) { return std::min(z + pasZoom, zoomMax); }
double pasZoomArriere(double z) { return std::max(z - pasZoom, zoomMin); }
double pasZoomReel(double) { return 1.0; }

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
