// NSPrintInfo et NSPrintOperation : l’opération lancée pour une fenêtre est notée, le
// panneau lui-même n’existe pas ici.
#include "tests/mac/plateforme/appkit/interne_appkit.h"

namespace sim {
namespace {

// Notes each print operation launched for a window and lets the test finish it later in place of
// the user. nouvelleOperationImpression builds the operation with its own view, whose frame the
// program can set through view; runOperationModalForWindow then records that frame with the
// delegate and its end selector. finirImpression calls that delegate back, and remettreImpression
// releases and forgets the recorded operations.
struct EtatImpression {
  id partagees = nullptr;  // +[NSPrintInfo sharedPrintInfo], vivante tout le processus
  std::vector<ImpressionLancee> lancees;
};
EtatImpression& etatI() {
  static EtatImpression* e = new EtatImpression;
  return *e;
}

id sharedPrintInfo(id self, SEL) {
  if (!etatI().partagees) etatI().partagees = allouerInstance(static_cast<Class>(self));
  return etatI().partagees;
}

void runOperationModalForWindow(id self, SEL, id fenetre, id delegue, SEL selecteur, void* contexte) {
  auto* o = comme<OperationImpression>(self);
  if (!fenetre) abandonner("-[NSPrintOperation runOperationModalForWindow:…] : fenêtre nil");
  comme<Fenetre>(fenetre);
  // Un sélecteur de fin sans délégué, ou l’inverse, serait une faute du programme.
  if ((delegue == nullptr) != (selecteur == nullptr))
    abandonner("runOperationModalForWindow: délégué et sélecteur de fin vont ensemble");
  // The record retains the operation until remettreImpression. The frame is read now, so it must
  // be set before the launch: a later change does not reach the record.
  etatI().lancees.push_back({retenir(self), o->vueWeb.get(), comme<Vue>(o->vue.get())->cadre, fenetre, delegue,
                             selecteur, contexte});
}

std::string decrireOperation(id self) {
  return "<NSPrintOperation de " + decrire(static_cast<OperationImpression*>(self)->vueWeb.get()) + ">";
}

// https://developer.apple.com/documentation/appkit/nsprintoperation/view
id operationView(id self, SEL) { return comme<OperationImpression>(self)->vue.get(); }

}  // namespace

id nouvelleOperationImpression(id vueWeb, id infos) {
  auto* o = static_cast<OperationImpression*>(allouerInstance(classeInterne("NSPrintOperation")));
  // La vue d’impression de WebKit naît d’un cadre nul.
  id vue = allouerInstance(classeInterne("NSView"));
  o->vue = vue;
  // The operation holds the view from the line above, so the reference from the allocation can go;
  // done earlier, this would destroy the view.
  relacher(vue);
  o->vueWeb = vueWeb;
  o->infos = infos;
  return autoliberer(o);
}

void enregistrerImpression() {
  Classe<InfosImpression>("NSPrintInfo", "NSObject").filPrincipal().deClasse<&sharedPrintInfo>("sharedPrintInfo").enregistrer();
  Classe<OperationImpression>("NSPrintOperation", "NSObject")
      .filPrincipal()
      .decrire(&decrireOperation)
      .instance<&runOperationModalForWindow>("runOperationModalForWindow:delegate:didRunSelector:contextInfo:")
      .instance<&operationView>("view")
      .enregistrer();
}

void remettreImpression() {
  // Balances the retenir made at launch, and must precede clear, which loses the pointers.
  for (auto& l : etatI().lancees) relacher(l.operation);
  etatI().lancees.clear();
}

std::vector<ImpressionLancee> impressionsLancees() { return etatI().lancees; }

void finirImpression(std::size_t i, bool imprimee) {
  // Indices start at 0 in launch order, and finishing an operation does not remove it, so they
  // stay valid until remettreImpression.
  if (i >= etatI().lancees.size()) abandonner("finirImpression : pas d’opération " + std::to_string(i));
  // A copy, not a reference: the delegate may launch another print, and the growing vector would
  // move its elements.
  const ImpressionLancee l = etatI().lancees[i];
  if (!l.delegue) return;  // personne à prévenir
  // - (void)printOperationDidRun:(NSPrintOperation*)op success:(BOOL)success contextInfo:(void*)info
  rappeler<void>(l.delegue, sel_getName(l.selecteur), l.operation, imprimee ? BOOL{YES} : BOOL{NO}, l.contexte);
}

}  // namespace sim
