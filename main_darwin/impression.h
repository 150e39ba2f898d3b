#pragma once
// Impression de la page montrée par la fenêtre au premier plan, ou de la page qui appelle
// window.print(), dans le panneau d’impression du système attaché à sa fenêtre.
#include <cstdint>

namespace ixo {

void imprimer();
// window.print() de la vue de ce numéro (sourceDe) : une boîte à la fois, espacées.
void imprimerPage(std::uint64_t source);
// Le panneau s’est refermé (printOperationDidRun:success:contextInfo: du délégué).
void impressionFinie();

}  // namespace ixo
