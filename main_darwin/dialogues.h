#pragma once
// Dialogues de page et permissions : choix de fichiers, alertes et confirmations,
// caméra et micro. Chaque gestionnaire est appelé une fois exactement, avant le retour.
#include "main_darwin/objc.h"

namespace ixo {

void choisirFichiers(id parametres, id fin);    // fin : void (^)(NSArray*)
void alerteJS(id message, id fin);              // fin : void (^)(void)
void confirmationJS(id message, id fin);        // fin : void (^)(BOOL)
// type : WKMediaCaptureType (0 caméra, 1 micro, 2 les deux) ; decision : void (^)(NSInteger)
void permissionCapture(id origine, NSInteger type, id decision);

}  // namespace ixo
