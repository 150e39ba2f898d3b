// CFRelease, la boucle principale et le mode commun, les sources de boucle : ce que la coquille
// prend de CoreFoundation directement ou par les dépendances de SystemConfiguration et de
// CFNetwork. Appelables de tout fil, comme les vraies ; la boucle n’est que celle du fil
// principal.
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "tests/mac/plateforme/interne.h"
#include "tests/mac/plateforme/corefoundation/corefoundation.h"

namespace sim {
namespace {

// La boucle principale de CoreFoundation : un objet dont seule l’identité compte ici.
const char bouclePrincipale[] = "CFRunLoop principale";

// The flag is not a counter: adding a source twice is the same as adding it once, and one removal
// undoes both.
struct Source {
  std::string description;
  bool programmee = false;
};

struct EtatCF {
  std::mutex verrou;
  // Maps each handle to the function that releases it. A loop source is in both maps: here for
  // CFRelease, in sources for its state.
  std::map<const void*, void (*)(const void*)> objets;
  std::map<const void*, Source*> sources;
};
EtatCF& etatCF() {
  static EtatCF* e = new EtatCF;
  return *e;
}

std::string texteObjet(const void* o) {
  // Wide enough for a 64-bit address: 0x, sixteen hexadecimal digits and the final zero take 19
  // bytes.
  char tampon[40];
  std::snprintf(tampon, sizeof tampon, "%p", o);
  return tampon;
}

// Une source rendue par la plateforme, vivante, sinon arrêt en nommant la fonction.
Source* sourceDe(const void* s, const char* fonction) {
  // The lock covers only the lookup, so the caller must keep its source unreleased for as long as
  // it uses the returned pointer.
  std::lock_guard garde(etatCF().verrou);
  const auto trouvee = etatCF().sources.find(s);
  if (trouvee == etatCF().sources.end()) abandonner(std::string(fonction) + " : source inconnue ou déjà rendue");
  return trouvee->second;
}

void rendreSource(const void* s) {
  Source* source = nullptr;
  {
    std::lock_guard garde(etatCF().verrou);
    const auto trouvee = etatCF().sources.find(s);
    if (trouvee == etatCF().sources.end()) return;
    source = trouvee->second;
    // The entry leaves the map before the source is deleted, so a lookup can no longer find a
    // source about to disappear.
    etatCF().sources.erase(trouvee);
  }
  delete source;
}

}  // namespace

void inscrireObjetCF(const void* objet, void (*rendre)(const void*)) {
  std::lock_guard garde(etatCF().verrou);
  // There is one entry per address and no count: a single CFRelease ends the object, and
  // registering the same address again replaces the function.
  etatCF().objets[objet] = rendre;
}

const void* nouvelleSourceBoucle(std::string description) {
  auto* s = new Source{std::move(description)};
  {
    // This scope must close before inscrireObjetCF, which takes the same non-recursive mutex;
    // nesting the two would deadlock.
    std::lock_guard garde(etatCF().verrou);
    etatCF().sources[s] = s;
  }
  inscrireObjetCF(s, &rendreSource);
  return s;
}

// An unknown or released source gives false instead of stopping the test as sourceDe does, so
// proxys.cpp can ask about a pointer it kept after the program released it.
bool sourceProgrammee(const void* source) {
  std::lock_guard garde(etatCF().verrou);
  const auto trouvee = etatCF().sources.find(source);
  return trouvee != etatCF().sources.end() && trouvee->second->programmee;
}

bool sourceVivante(const void* source) {
  std::lock_guard garde(etatCF().verrou);
  return etatCF().sources.count(source) != 0;
}

long sourcesVivantes() {
  std::lock_guard garde(etatCF().verrou);
  return static_cast<long>(etatCF().sources.size());
}

}  // namespace sim

extern "C" {

// https://developer.apple.com/documentation/corefoundation/kcfrunloopcommonmodes
const void* const kCFRunLoopCommonModes = "kCFRunLoopCommonModes";

// https://developer.apple.com/documentation/corefoundation/cfrunloopgetmain()
__attribute__((visibility("default"))) const void* CFRunLoopGetMain() { return sim::bouclePrincipale; }

// https://developer.apple.com/documentation/corefoundation/cfrelease
// Un objet Objective-C pontable (CFArray et NSArray, CFDictionary et NSDictionary…) se rend
// comme par release.
__attribute__((visibility("default"))) void CFRelease(const void* objet) {
  if (!objet) sim::abandonner("CFRelease : objet NULL");
  // Gets the first chance at the pointer; when it returns true, the map below is not consulted and
  // nothing is logged here.
  if (sim::rendrePreference(objet)) return;
  void (*rendre)(const void*) = nullptr;
  {
    std::lock_guard garde(sim::etatCF().verrou);
    const auto trouve = sim::etatCF().objets.find(objet);
    if (trouve != sim::etatCF().objets.end()) {
      rendre = trouve->second;
      // Erased before the function is called, so a second CFRelease of the same handle no longer
      // finds it. The call itself waits until the lock is released, because rendreSource takes it
      // again.
      sim::etatCF().objets.erase(trouve);
    }
  }
  if (rendre) {
    // Must be read before rendre runs, since that removes the source from the map and the journal
    // would then call it a cible.
    const bool source = sim::sourceVivante(objet);
    sim::noterFonction("CFRelease", {(source ? "<source " : "<cible ") + sim::texteObjet(objet) + ">"});
    return rendre(objet);
  }
  if (sim::estObjet(objet)) {
    auto* o = static_cast<sim::id>(const_cast<void*>(objet));
    sim::noterFonction("CFRelease", {sim::decrire(o)});
    return sim::relacher(o);
  }
  sim::abandonner("CFRelease : objet inconnu ou déjà rendu");
}

// https://developer.apple.com/documentation/corefoundation/cfrunloopaddsource(_:_:_:)
__attribute__((visibility("default"))) void CFRunLoopAddSource(const void* boucle, const void* source,
                                                               const void* mode) {
  sim::Source* s = sim::sourceDe(source, "CFRunLoopAddSource");
  if (boucle != sim::bouclePrincipale) sim::abandonner("CFRunLoopAddSource : seule la boucle principale est simulée");
  // The mode is compared by address, not by text, so the caller has to pass the exported constant
  // itself.
  if (mode != kCFRunLoopCommonModes) sim::abandonner("CFRunLoopAddSource : seul le mode commun est simulé");
  sim::noterFonction("CFRunLoopAddSource", {"CFRunLoopGetMain()", "<source " + sim::texteObjet(source) + ">",
                                            "kCFRunLoopCommonModes"});
  // Scheduling takes no reference: if the program then releases the source, it is gone and
  // sourceProgrammee answers false.
  s->programmee = true;
}

// https://developer.apple.com/documentation/corefoundation/cfrunloopremovesource(_:_:_:)
__attribute__((visibility("default"))) void CFRunLoopRemoveSource(const void* boucle, const void* source,
                                                                  const void* mode) {
  sim::Source* s = sim::sourceDe(source, "CFRunLoopRemoveSource");
  if (boucle != sim::bouclePrincipale || mode != kCFRunLoopCommonModes)
    sim::abandonner("CFRunLoopRemoveSource : boucle ou mode qui n’est pas celui de l’ajout");
  sim::noterFonction("CFRunLoopRemoveSource", {"CFRunLoopGetMain()", "<source " + sim::texteObjet(source) + ">",
                                               "kCFRunLoopCommonModes"});
  // The source stays alive and can be added again; until then rappeler leaves its evaluation
  // waiting.
  s->programmee = false;
}

}  // extern "C"

__attribute__((constructor)) static void chargerBoucle() {
  for (const char* f : {"CFRelease", "CFRunLoopGetMain", "kCFRunLoopCommonModes", "CFRunLoopAddSource",
                        "CFRunLoopRemoveSource"})
    sim::declarerFonction(f);
}
