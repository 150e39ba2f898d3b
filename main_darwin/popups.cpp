#include "main_darwin/popups.h"

namespace ixo {

// En attendant les règles des fenêtres surgissantes : aucune ne s’ouvre (nil), ce que
// WebKit comprend comme un refus.
id creerPopup(id, id, id) { return nil; }

void fermerPopup(id) {}

void navigationFinie(id) {}

}  // namespace ixo
