#pragma once
// SystemConfiguration simulé : l’accessibilité du réseau que le test décide. Les fonctions
// C du cadre sont exportées sous leurs vrais noms ; le programme les prend par dlsym.
#include <atomic>
#include <cstdint>
#include <string>

namespace sim {

// Ce que SCNetworkReachabilityGetFlags répond ; remis à « en ligne » à chaque remise à zéro.
struct Reseau {
  std::atomic<std::uint32_t> drapeaux{0x2};  // kSCNetworkReachabilityFlagsReachable
  std::atomic<bool> lectureReussie{true};    // faux : GetFlags rend false
};
Reseau& reseau();

// Le système annonce un changement du réseau : ces drapeaux, puis le rappel de chaque
// cible programmée sur la boucle principale. Sur le fil principal.
void changerReseau(std::uint32_t drapeaux);

// Les cibles créées et pas encore rendues par CFRelease.
long ciblesReseauVivantes();
void rendreCible(const void* cible);  // CFRelease d’une cible

// ---- CoreFoundation, que le programme atteint par les dépendances des cadres : CFRelease, la
// boucle principale (CFRunLoopGetMain, kCFRunLoopCommonModes) et ses sources.

// Un objet de CoreFoundation rendu par la plateforme (cible, source de boucle) : CFRelease le
// passe à rendre. Un objet Objective-C pontable (tableau, dictionnaire…) se libère, lui, comme
// par release.
void inscrireObjetCF(const void* objet, void (*rendre)(const void*));

// Une source de boucle (CFRunLoopSourceRef) neuve, au compte 1, que CFRunLoopAddSource programme
// sur la boucle principale et que CFRunLoopRemoveSource en retire.
const void* nouvelleSourceBoucle(std::string description);
bool sourceProgrammee(const void* source);
bool sourceVivante(const void* source);
long sourcesVivantes();

}  // namespace sim

extern "C" {
__attribute__((visibility("default"))) extern const void* const kCFRunLoopCommonModes;
__attribute__((visibility("default"))) const void* CFRunLoopGetMain();
}
