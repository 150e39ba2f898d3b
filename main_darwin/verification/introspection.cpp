/*
 * Fetches by name the Objective-C runtime functions that the checks need and keeps them in one
 * shared Introspection. The first call to introspection() fills it through ouvrir; a failure is
 * kept as text in erreur, which callers must read before they use the pointers.
 */
#include "main_darwin/verification/introspection.h"

#include <dlfcn.h>

#include "main_darwin/chemins.h"

namespace ixo {
namespace {

template <class F>
void prendre(void* bibliotheque, const char* nom, F& fonction, std::string& erreur) {
  // The pointer type is deduced from the field, which must therefore match the real signature.
  fonction = reinterpret_cast<F>(dlsym(bibliotheque, nom));
  // Only the first missing symbol is kept.
  if (!fonction && erreur.empty()) erreur = std::string("symbole absent du runtime : ") + nom;
}

Introspection ouvrir() {
  Introspection i;
  // Déjà chargé par chargerRuntime : dlopen rend la même bibliothèque.
  void* b = dlopen(cheminRuntime, RTLD_LAZY | RTLD_GLOBAL);
  if (!b) {
    i.erreur = std::string("runtime introuvable : ") + cheminRuntime;
    return i;
  }
  prendre(b, "class_getInstanceMethod", i.methodeInstance, i.erreur);
  prendre(b, "class_getClassMethod", i.methodeClasse, i.erreur);
  prendre(b, "class_getSuperclass", i.superclasse, i.erreur);
  prendre(b, "class_getName", i.nomClasse, i.erreur);
  prendre(b, "protocol_getMethodDescription", i.descriptionMethode, i.erreur);
  return i;
}

}  // namespace

const Introspection& introspection() {
  // Initialised once, on the first call; a failure is not retried.
  static const Introspection i = ouvrir();
  return i;
}

std::string nomDe(Class c) {
  if (!c || !introspection().nomClasse) return "nil";
  return introspection().nomClasse(c);
}

}  // namespace ixo
