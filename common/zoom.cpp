#include "common/zoom.h"

#include <algorithm>

namespace ixo {

double pasZoomAvant(double z) { return std::min(z + pasZoom, zoomMax); }
double pasZoomArriere(double z) { return std::max(z - pasZoom, zoomMin); }
double pasZoomReel(double) { return 1.0; }

}  // namespace ixo
