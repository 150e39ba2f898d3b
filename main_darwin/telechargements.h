#pragma once
// Téléchargements : destination dans le dossier Téléchargements, notices dans la page.
#include "main_darwin/objc.h"

namespace ixo {

void suivreTelechargement(id telechargement);  // une navigation devenue téléchargement
// fin : bloc void (^)(NSURL*), appelé une fois exactement.
void choisirDestination(id telechargement, id nomSuggere, id fin);
void telechargementFini(id telechargement);
void telechargementEchoue(id telechargement, id erreur);

}  // namespace ixo
