#pragma once
// Fenêtres surgissantes : celles que les pages demandent, leur titre et leur fermeture.
#include "main_darwin/objc.h"

namespace ixo {

// La vue web de la nouvelle fenêtre, faite avec la configuration que WebKit passe, ou nil.
// ouvrante : la vue dont la page demande la fenêtre.
id creerPopup(id ouvrante, id configuration, id action, id caracteristiques);
void fermerPopup(id vueWeb);
// windowWillClose: : une fenêtre surgissante fermée par sa case.
void fenetreFermee(id notification);
void navigationFinie(id vueWeb);

}  // namespace ixo
