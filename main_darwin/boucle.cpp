#include "main_darwin/boucle.h"

#include <dlfcn.h>

#include <cstdint>
#include <map>
#include <utility>

#include "main_darwin/etat.h"
#include "main_darwin/file.h"

namespace ixo {
namespace {

struct Attente {
  id minuteur;  // tenu par la boucle jusqu’à son échéance ou son annulation
  std::function<void()> tache;
};

// Fil principal seulement. Par numéro : une annulation tardive ne touche jamais un minuteur
// neuf qui aurait pris l’adresse d’un ancien.
std::map<std::uint64_t, Attente>& attentes() {
  static auto* a = new std::map<std::uint64_t, Attente>;
  return *a;
}
std::uint64_t dernierNumero = 0;

}  // namespace

std::function<void()> minuteurPrincipal(std::chrono::milliseconds delai, std::function<void()> tache) {
  const double secondes = static_cast<double>(delai.count()) / 1000.0;
  auto* modes = static_cast<id*>(dlsym(RTLD_DEFAULT, "NSRunLoopCommonModes"));
  id minuteur = nil;
  if (modes && *modes) {
    minuteur = msg<id>(classe("NSTimer"), "timerWithTimeInterval:target:selector:userInfo:repeats:", secondes,
                       delegue, sel("ixoEcheance:"), nil, NO);
    msg<void>(msg<id>(classe("NSRunLoop"), "mainRunLoop"), "addTimer:forMode:", minuteur, *modes);
  } else {
    minuteur = msg<id>(classe("NSTimer"), "scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:",
                       secondes, delegue, sel("ixoEcheance:"), nil, NO);
  }
  const std::uint64_t numero = ++dernierNumero;
  attentes()[numero] = {minuteur, std::move(tache)};
  return [numero] {
    const auto a = attentes().find(numero);
    if (a == attentes().end()) return;
    id minuteur = a->second.minuteur;
    attentes().erase(a);
    msg<void>(minuteur, "invalidate");
  };
}

void echeanceMinuteur(id minuteur) {
  for (auto a = attentes().begin(); a != attentes().end(); ++a) {
    if (a->second.minuteur != minuteur) continue;
    // Retirée avant de tourner : la tâche peut poser un autre minuteur, ou annuler celui-ci.
    auto tache = std::move(a->second.tache);
    attentes().erase(a);
    return tache();
  }
}

const BouclePrincipale& bouclePrincipale() {
  static const BouclePrincipale b{surFilPrincipal, minuteurPrincipal};
  return b;
}

}  // namespace ixo
