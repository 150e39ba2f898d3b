#pragma once
// SystemConfiguration simulé : l’accessibilité du réseau que le test décide. Les fonctions
// C du cadre sont exportées sous leurs vrais noms ; le programme les prend par dlsym.
#include <atomic>
#include <cstdint>
#include <string>

#include "tests/mac/plateforme/corefoundation/corefoundation.h"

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

}  // namespace sim
