#pragma once
// Impression de la page montrée par la fenêtre au premier plan, ou de la page qui appelle
// window.print(), dans le panneau d’impression du système attaché à sa fenêtre.
#include <cstdint>

#include "main_darwin/objc.h"

namespace ixo {

void imprimer();
// window.print() de la vue de ce numéro (sourceDe) : une boîte à la fois, espacées, et plus
// rien d’un document dont on a refermé deux fois la boîte sans imprimer.
void imprimerPage(std::uint64_t source);
// Le panneau s’est refermé (printOperationDidRun:success:contextInfo: du délégué) ;
// imprimee : l’utilisateur a lancé l’impression.
void impressionFinie(bool imprimee);
// Un document principal validé dans la vue, ou la vue qui s’en va : les refus du document
// d’avant ne comptent plus.
void nouveauDocumentImpression(id vueWeb);
void oublierImpression(id vueWeb);

}  // namespace ixo
