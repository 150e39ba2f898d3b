// SCNetworkReachability : une cible par adresse et ses drapeaux, rendue par CFRelease
// (corefoundation.cpp). Appelables de tout fil, comme les vraies.
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tests/mac/plateforme/interne.h"
#include "tests/mac/plateforme/systemconfiguration/systemconfiguration.h"

namespace sim {
namespace {

// Simulates network reachability with targets that the program creates and flags that the test
// chooses. Creation records a target in a set of living ones, and the other exported functions
// check that set before they touch a target. A target hears about a change only once it has both a
// callback and a place on the main loop; changerReseau then stores the new flags and calls it. Its
// release goes through rendreCible, which was handed over at creation.
constexpr unsigned char familleIPv4 = 2;   // AF_INET
constexpr unsigned char familleIPv6 = 30;  // AF_INET6 de macOS

struct Cible {
  std::string adresse;
  void (*rappel)(const void*, std::uint32_t, void*) = nullptr;
  void* info = nullptr;
  bool programmee = false;
};

// SCNetworkReachabilityContext, tel que le cadre le lit.
struct Contexte {
  long version;
  void* info;
  const void* (*retenir)(const void*);
  void (*relacher)(const void*);
  const void* (*decrire)(const void*);
};

struct EtatAccessibilite {
  std::mutex verrou;
  std::set<const Cible*> vivantes;
};
EtatAccessibilite& etatA() {
  static EtatAccessibilite* e = new EtatAccessibilite;
  return *e;
}

// Une sockaddr de macOS : sa longueur sur un octet, puis sa famille sur un octet.
std::string decrireAdresse(const unsigned char* a) {
  if (a[0] == 16 && a[1] == familleIPv4)
    return std::to_string(a[4]) + "." + std::to_string(a[5]) + "." + std::to_string(a[6]) + "." + std::to_string(a[7]);
  // The 28-byte form is accepted, but its address is not kept in the text.
  if (a[0] == 28 && a[1] == familleIPv6) return "IPv6";
  abandonner("SCNetworkReachabilityCreateWithAddress : adresse mal formée (longueur " + std::to_string(a[0]) +
             ", famille " + std::to_string(a[1]) + ")");
}

std::string texteCible(const void* c) {
  // Large enough for a 64-bit pointer printed as 0x and 16 digits: 7 + 18 + 1 characters and the
  // final zero make 27.
  char tampon[32];
  std::snprintf(tampon, sizeof tampon, "<cible %p>", c);
  return tampon;
}

// Looks for the address in the set without reading the target, so a pointer that was already
// released can be passed.
void verifierVivante(const void* c, const char* fonction) {
  std::lock_guard garde(etatA().verrou);
  if (!etatA().vivantes.count(static_cast<const Cible*>(c)))
    abandonner(std::string(fonction) + " : cible inconnue ou déjà libérée");
}

}  // namespace

Reseau& reseau() {
  static Reseau* r = new Reseau;
  return *r;
}

void changerReseau(std::uint32_t drapeaux) {
  if (!estFilPrincipal()) abandonner("changerReseau hors du fil principal (la boucle principale rappelle)");
  // Stored before the callbacks run, so a callback that asks SCNetworkReachabilityGetFlags sees
  // the new value.
  reseau().drapeaux = drapeaux;
  std::vector<const Cible*> programmees;
  {
    std::lock_guard garde(etatA().verrou);
    for (const Cible* c : etatA().vivantes)
      if (c->programmee && c->rappel) programmees.push_back(c);
  }
  // Runs without the lock, because a callback may call functions of this file that take it.
  for (const Cible* c : programmees) c->rappel(c, drapeaux, c->info);
}

void rendreCible(const void* objet) {
  {
    std::lock_guard garde(etatA().verrou);
    // Leaves the set before being deleted, so that changerReseau does not pick up a freed target.
    etatA().vivantes.erase(static_cast<const Cible*>(objet));
  }
  delete static_cast<const Cible*>(objet);
}

long ciblesReseauVivantes() {
  std::lock_guard garde(etatA().verrou);
  return static_cast<long>(etatA().vivantes.size());
}

}  // namespace sim

extern "C" {

__attribute__((visibility("default"))) const void* SCNetworkReachabilityCreateWithAddress(const void* allocateur,
                                                                                          const void* adresse) {
  if (allocateur) sim::abandonner("SCNetworkReachabilityCreateWithAddress : seul l’allocateur par défaut est simulé");
  if (!adresse) sim::abandonner("SCNetworkReachabilityCreateWithAddress : adresse nulle");
  const std::string texte = sim::decrireAdresse(static_cast<const unsigned char*>(adresse));
  sim::noterFonction("SCNetworkReachabilityCreateWithAddress", {"NULL", texte});
  auto* c = new sim::Cible{texte};
  {
    std::lock_guard garde(sim::etatA().verrou);
    sim::etatA().vivantes.insert(c);
  }
  // Ties the target to rendreCible, which both removes it from the set and deletes it.
  sim::inscrireObjetCF(c, &sim::rendreCible);
  return c;
}

__attribute__((visibility("default"))) unsigned char SCNetworkReachabilityGetFlags(const void* cible,
                                                                                   std::uint32_t* drapeaux) {
  sim::verifierVivante(cible, "SCNetworkReachabilityGetFlags");
  if (!drapeaux) sim::abandonner("SCNetworkReachabilityGetFlags : drapeaux nuls");
  sim::noterFonction("SCNetworkReachabilityGetFlags", {sim::texteCible(cible)});
  // On a simulated failure the caller's variable is left as it was.
  if (!sim::reseau().lectureReussie) return 0;
  *drapeaux = sim::reseau().drapeaux;
  return 1;
}

__attribute__((visibility("default"))) unsigned char SCNetworkReachabilitySetCallback(
    const void* cible, void (*rappel)(const void*, std::uint32_t, void*), void* contexte) {
  sim::verifierVivante(cible, "SCNetworkReachabilitySetCallback");
  auto* c = const_cast<sim::Cible*>(static_cast<const sim::Cible*>(cible));
  sim::noterFonction("SCNetworkReachabilitySetCallback", {sim::texteCible(cible), rappel ? "rappel" : "NULL"});
  auto* ctx = static_cast<sim::Contexte*>(contexte);
  if (ctx && ctx->version != 0) sim::abandonner("SCNetworkReachabilitySetCallback : version de contexte non nulle");
  // A null callback is allowed and silences the target: changerReseau skips it even if it is
  // scheduled.
  c->rappel = rappel;
  c->info = ctx ? ctx->info : nullptr;  // le contexte est copié : l’appelant peut le jeter
  return 1;
}

__attribute__((visibility("default"))) unsigned char SCNetworkReachabilityScheduleWithRunLoop(const void* cible,
                                                                                              const void* boucle,
                                                                                              const void* mode) {
  sim::verifierVivante(cible, "SCNetworkReachabilityScheduleWithRunLoop");
  if (boucle != CFRunLoopGetMain()) sim::abandonner("SCNetworkReachabilityScheduleWithRunLoop : boucle inconnue");
  if (mode != kCFRunLoopCommonModes) sim::abandonner("SCNetworkReachabilityScheduleWithRunLoop : mode inconnu");
  sim::noterFonction("SCNetworkReachabilityScheduleWithRunLoop",
                     {sim::texteCible(cible), "CFRunLoopGetMain()", "kCFRunLoopCommonModes"});
  const_cast<sim::Cible*>(static_cast<const sim::Cible*>(cible))->programmee = true;
  return 1;
}

}  // extern "C"

__attribute__((constructor)) static void chargerSystemConfiguration() {
  for (const char* f : {"SCNetworkReachabilityCreateWithAddress", "SCNetworkReachabilityGetFlags",
                        "SCNetworkReachabilitySetCallback", "SCNetworkReachabilityScheduleWithRunLoop"})
    sim::declarerFonction(f);
  // Each reset puts the network back online but does not touch the set, so targets that are still
  // alive keep counting in ciblesReseauVivantes.
  sim::surReinitialisation([] {
    sim::reseau().drapeaux = 0x2;
    sim::reseau().lectureReussie = true;
  });
}
