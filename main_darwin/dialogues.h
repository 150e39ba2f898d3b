#pragma once
// Dialogues de page et permissions : choix de fichiers, alertes et confirmations,
// caméra et micro. Chaque gestionnaire est appelé une fois exactement, avant le retour.
#include "main_darwin/objc.h"

namespace ixo {

void choisirFichiers(id parametres, id fin);    // fin : void (^)(NSArray*)
void alerteJS(id message, id fin);              // fin : void (^)(void)
void confirmationJS(id message, id fin);        // fin : void (^)(BOOL)
void permissionCapture(id origine, id decision);  // decision : void (^)(NSInteger)

}  // namespace ixo
