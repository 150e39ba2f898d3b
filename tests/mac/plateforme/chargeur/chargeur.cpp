// Le chargeur de bibliothèques tel que les scénarios le voient : chaque dlopen du
// programme est noté au journal, son mode écrit dans la numérotation de macOS, puis
// passé au vrai chargeur. Lié aux seuls exécutables de test, où il prend la place de
// dlopen.
#include <dlfcn.h>

#include <string>

#include "tests/mac/plateforme/interne.h"

namespace {

// Linux et macOS ne donnent pas les mêmes valeurs aux mêmes drapeaux.
int modeMacOS(int mode) {
  struct Drapeau {
    int linux_;
    int macos;
  };
  static constexpr Drapeau table[] = {
      {RTLD_LAZY, 0x1}, {RTLD_NOW, 0x2}, {RTLD_GLOBAL, 0x8}, {RTLD_NOLOAD, 0x10}, {RTLD_NODELETE, 0x80},
  };
  int resultat = 0;
  for (const Drapeau& d : table)
    if (mode & d.linux_) {
      resultat |= d.macos;
      mode &= ~d.linux_;
    }
  if (mode) sim::abandonner("dlopen : drapeaux " + std::to_string(mode) + " sans équivalent sur macOS");
  return resultat;
}

}  // namespace

extern "C" void* dlopen(const char* chemin, int mode) noexcept {
  using Chargeur = void* (*)(const char*, int);
  static const Chargeur vrai = reinterpret_cast<Chargeur>(dlsym(RTLD_NEXT, "dlopen"));
  if (chemin) sim::noterFonction("dlopen", {sim::texteArgument(chemin), std::to_string(modeMacOS(mode))});
  return vrai(chemin, mode);
}
