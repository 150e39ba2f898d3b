#include "main_darwin/zoom.h"

namespace ixo {

// En attendant le zoom : les trois actions ne changent rien.
void zoomAvant() {}
void zoomArriere() {}
void zoomReel() {}

}  // namespace ixo
