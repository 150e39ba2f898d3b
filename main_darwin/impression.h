#pragma once
// Impression de la page montrée par la fenêtre au premier plan, dans le panneau
// d’impression du système attaché à cette fenêtre.
namespace ixo {

void imprimer();

}  // namespace ixo
