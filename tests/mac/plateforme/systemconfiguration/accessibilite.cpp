// SCNetworkReachability : une cible par adresse, ses drapeaux, et CFRelease, qui vient de
// CoreFoundation sur un Mac et que le programme atteint par les dépendances du cadre.
// Appelables de tout fil, comme les vraies.
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "tests/mac/plateforme/interne.h"
#include "tests/mac/plateforme/systemconfiguration/systemconfiguration.h"

namespace sim {
namespace {

constexpr unsigned char familleIPv4 = 2;   // AF_INET
constexpr unsigned char familleIPv6 = 30;  // AF_INET6 de macOS

struct Cible {
  std::string adresse;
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
  if (a[0] == 28 && a[1] == familleIPv6) return "IPv6";
  abandonner("SCNetworkReachabilityCreateWithAddress : adresse mal formée (longueur " + std::to_string(a[0]) +
             ", famille " + std::to_string(a[1]) + ")");
}

std::string texteCible(const void* c) {
  char tampon[32];
  std::snprintf(tampon, sizeof tampon, "<cible %p>", c);
  return tampon;
}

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
  std::lock_guard garde(sim::etatA().verrou);
  sim::etatA().vivantes.insert(c);
  return c;
}

__attribute__((visibility("default"))) unsigned char SCNetworkReachabilityGetFlags(const void* cible,
                                                                                   std::uint32_t* drapeaux) {
  sim::verifierVivante(cible, "SCNetworkReachabilityGetFlags");
  if (!drapeaux) sim::abandonner("SCNetworkReachabilityGetFlags : drapeaux nuls");
  sim::noterFonction("SCNetworkReachabilityGetFlags", {sim::texteCible(cible)});
  if (!sim::reseau().lectureReussie) return 0;
  *drapeaux = sim::reseau().drapeaux;
  return 1;
}

__attribute__((visibility("default"))) void CFRelease(const void* objet) {
  if (!objet) sim::abandonner("CFRelease(NULL)");
  sim::verifierVivante(objet, "CFRelease");
  sim::noterFonction("CFRelease", {sim::texteCible(objet)});
  {
    std::lock_guard garde(sim::etatA().verrou);
    sim::etatA().vivantes.erase(static_cast<const sim::Cible*>(objet));
  }
  delete static_cast<const sim::Cible*>(objet);
}

}  // extern "C"

__attribute__((constructor)) static void chargerSystemConfiguration() {
  sim::surReinitialisation([] {
    sim::reseau().drapeaux = 0x2;
    sim::reseau().lectureReussie = true;
  });
}
