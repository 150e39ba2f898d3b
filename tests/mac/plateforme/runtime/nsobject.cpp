// La classe racine, comme la fournit le runtime : création, comptes, introspection.
#include "tests/mac/plateforme/interne.h"

namespace sim {
namespace {

// Supplies the root class's methods as plain C functions, which enregistrerNSObject wraps and
// installs when the runtime loads, and checks the global blocks that a program hands over.
// Counting, allocation and class tests are delegated to the shared runtime helpers. The root
// metaclass inherits from the root class, so the instance methods here also answer messages sent
// to classes, and several of them handle a class as self.
id alloc(id self, SEL) { return allouerInstance(static_cast<Class>(self)); }

id nouveau(id self, SEL) {
  id objet = allouerInstance(static_cast<Class>(self));
  // Sent through objc_msgSend so that a subclass's own init runs; the result is owned by the
  // caller.
  return envoyer<id>(objet, selecteur("init"));
}

id init(id self, SEL) { return self; }
id retain(id self, SEL) { return retenir(self); }
void release(id self, SEL) { relacher(self); }
// A class has no reference count, so it is returned without entering a pool.
id autorelease(id self, SEL) { return estObjet(self) ? autoliberer(self) : self; }

BOOL respondsToSelector(id self, SEL, SEL question) {
  return question && chercherMethode(self->isa, question) ? YES : NO;
}

BOOL instancesRespondToSelector(id self, SEL, SEL question) {
  return question && chercherMethode(static_cast<Class>(self), question) ? YES : NO;
}

BOOL isKindOfClass(id self, SEL, id classe) {
  if (!classe || !estClasse(classe)) return NO;
  return estSorteDe(self, static_cast<Class>(classe)) ? YES : NO;
}

BOOL conformsToProtocol(id self, SEL, id protocole) {
  Class c = estClasse(self) ? static_cast<Class>(self) : self->isa;
  // The protocol travels as an id only to fit the message prototype. The search covers ancestors,
  // and a null protocol matches nothing, giving NO.
  return class_conformsToProtocol(c, reinterpret_cast<Protocole*>(protocole));
}

id classe(id self, SEL) { return estClasse(self) ? self : self->isa; }

}  // namespace

void enregistrerNSObject() {
  // Must precede NSBlock, whose constructor looks NSObject up and aborts if it is absent. The
  // counting methods use toutFil because objects of main-thread classes may be retained or
  // released on other threads.
  Classe<>("NSObject", nullptr)
      .deClasse<&alloc>("alloc")
      .deClasse<&nouveau>("new")
      .instance<&init>("init")
      .toutFil<&retain>("retain")
      .toutFil<&release>("release")
      .toutFil<&autorelease>("autorelease")
      .instance<&respondsToSelector>("respondsToSelector:")
      .deClasse<&instancesRespondToSelector>("instancesRespondToSelector:")
      .instance<&isKindOfClass>("isKindOfClass:")
      .instance<&conformsToProtocol>("conformsToProtocol:")
      .toutFil<&classe>("class")
      .enregistrer();
  // Les blocs passés par les cadres : pour le journal et le registre, pas pour des messages.
  Classe<>("NSBlock", "NSObject").enregistrer();
}

}  // namespace sim

// L’isa des blocs sans capture qu’un programme compile (ou dispose lui-même) : exporté sous
// son vrai nom, comme la bibliothèque des blocs du système.
extern "C" {
// Only the address of this array is compared with a block's isa; its contents are not read here.
__attribute__((visibility("default"))) void* _NSConcreteGlobalBlock[32] = {};
}

namespace sim {

BlocProgramme* verifierBlocGlobal(id bloc, const char* methode, std::string_view signature) {
  constexpr std::int32_t global = 1 << 28, signe = 1 << 30, copieLiberation = 1 << 25;
  if (!bloc) abandonner(std::string(methode) + " : bloc nul, le système l’appellerait");
  auto* l = reinterpret_cast<BlocProgramme*>(bloc);
  if (l->isa != static_cast<void*>(_NSConcreteGlobalBlock))
    abandonner(std::string(methode) + " : bloc sans l’isa _NSConcreteGlobalBlock");
  if (!(l->drapeaux & global) || (l->drapeaux & copieLiberation) || !(l->drapeaux & signe))
    abandonner(std::string(methode) + " : drapeaux de bloc global signé attendus");
  // Digits are the frame size and offsets. The "?" is kept here, unlike in encodageNormalise, so
  // the expected signature must write a block as "@?".
  std::string sansChiffres;
  if (l->descripteur && l->descripteur->signature)
    for (const char* c = l->descripteur->signature; *c; ++c)
      if (*c < '0' || *c > '9') sansChiffres += *c;
  // A larger size is accepted. A missing descriptor leaves sansChiffres empty and is rejected by
  // the first test, before its size is read.
  if (!l->descripteur || l->descripteur->taille < sizeof(BlocProgramme) || sansChiffres != signature)
    abandonner(std::string(methode) + " : descripteur ou signature (" + std::string(signature) + " attendue) faux");
  if (!l->invoke) abandonner(std::string(methode) + " : bloc sans fonction invoke");
  return l;
}

}  // namespace sim
