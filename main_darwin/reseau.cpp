#include "main_darwin/reseau.h"

#include <dlfcn.h>

#include <cstdint>

#include "common/nom.h"

namespace ixo {
namespace {

// Drapeaux de SCNetworkReachabilityFlags.
constexpr std::uint32_t accessible = 1u << 1;          // Reachable
constexpr std::uint32_t connexionRequise = 1u << 2;    // ConnectionRequired
constexpr std::uint32_t connexionAuTrafic = 1u << 3;   // ConnectionOnTraffic
constexpr std::uint32_t interventionRequise = 1u << 4; // InterventionRequired
constexpr std::uint32_t connexionADemande = 1u << 5;   // ConnectionOnDemand

// La sockaddr_in de macOS (BSD) : longueur et famille sur un octet chacune.
struct AdresseIPv4 {
  std::uint8_t longueur = sizeof(AdresseIPv4);
  std::uint8_t famille = 2;  // AF_INET
  std::uint16_t port = 0;
  std::uint32_t adresse = 0;  // 0.0.0.0 : Internet en général, pas un hôte
  char zero[8] = {};
};
static_assert(sizeof(AdresseIPv4) == 16);

// Les fonctions C du cadre, sous leurs prototypes : SCNetworkReachabilityRef et
// CFAllocatorRef sont des pointeurs, Boolean un octet, les drapeaux 32 bits.
struct Accessibilite {
  const void* (*creerAvecAdresse)(const void* allocateur, const void* adresse) = nullptr;
  unsigned char (*lireDrapeaux)(const void* cible, std::uint32_t* drapeaux) = nullptr;
  void (*liberer)(const void* objet) = nullptr;  // CFRelease, de CoreFoundation
};

// SCNetworkReachabilityContext : version, info, puis trois rappels facultatifs.
struct Contexte {
  long version = 0;  // CFIndex
  void* info = nullptr;
  const void* (*retenir)(const void*) = nullptr;
  void (*relacher)(const void*) = nullptr;
  const void* (*decrire)(const void*) = nullptr;
};
using RappelAccessibilite = void (*)(const void* cible, std::uint32_t drapeaux, void* info);

// Les changements du réseau : SCNetworkReachabilitySetCallback et la boucle principale
// (CFRunLoopGetMain, kCFRunLoopCommonModes, de CoreFoundation).
struct Ecoute {
  unsigned char (*poserRappel)(const void* cible, RappelAccessibilite rappel, Contexte* contexte) = nullptr;
  unsigned char (*programmer)(const void* cible, const void* boucle, const void* mode) = nullptr;
  const void* (*bouclePrincipale)() = nullptr;
  const void* const* modesCommuns = nullptr;  // l’adresse de la constante CFStringRef
};

template <class F>
bool prendre(void* bibliotheque, const char* nom, F& fonction) {
  fonction = reinterpret_cast<F>(dlsym(bibliotheque, nom));
  return fonction != nullptr;
}

// Vrai quand ces drapeaux promettent un chemin utilisable.
bool cheminUtilisable(std::uint32_t drapeaux) {
  if (!(drapeaux & accessible)) return false;
  if (!(drapeaux & connexionRequise)) return true;
  // Une connexion à établir : utilisable si le système l’établit seul, sans l’utilisateur.
  return (drapeaux & (connexionAuTrafic | connexionADemande)) && !(drapeaux & interventionRequise);
}

// Vrai seulement quand le système dit qu’aucun chemin n’est utilisable ; une question sans
// réponse laisse le résolveur dire ce qu’il a dit.
bool horsLigne(const Accessibilite& a) {
  const AdresseIPv4 partout;
  const void* cible = a.creerAvecAdresse(nullptr, &partout);
  if (!cible) return false;
  std::uint32_t drapeaux = 0;
  const bool lus = a.lireDrapeaux(cible, &drapeaux) != 0;
  a.liberer(cible);
  return lus && !cheminUtilisable(drapeaux);
}

std::function<void()>& rappelRetour() {
  static auto* r = new std::function<void()>;
  return *r;
}

void changement(const void*, std::uint32_t drapeaux, void*) {
  if (cheminUtilisable(drapeaux) && rappelRetour()) rappelRetour()();
}

// La cible « Internet en général » vit tout le processus : le système la rappelle.
void ecouter(void* b, const Accessibilite& a) {
  Ecoute e;
  if (!prendre(b, "SCNetworkReachabilitySetCallback", e.poserRappel) ||
      !prendre(b, "SCNetworkReachabilityScheduleWithRunLoop", e.programmer) ||
      !prendre(b, "CFRunLoopGetMain", e.bouclePrincipale))
    return;
  e.modesCommuns = static_cast<const void* const*>(dlsym(b, "kCFRunLoopCommonModes"));
  if (!e.modesCommuns) return;
  const AdresseIPv4 partout;
  const void* cible = a.creerAvecAdresse(nullptr, &partout);
  if (!cible) return;
  Contexte contexte;  // copié par le système
  if (!e.poserRappel(cible, changement, &contexte) || !e.programmer(cible, e.bouclePrincipale(), *e.modesCommuns))
    a.liberer(cible);
}

}  // namespace

void surRetourDuReseau(std::function<void()> rappel) { rappelRetour() = std::move(rappel); }

void installerSondeReseau(const char* chemin) {
  // Mode 9 de macOS, comme les cadres ; la bibliothèque n’est jamais déchargée.
  void* b = dlopen(chemin, RTLD_LAZY | RTLD_GLOBAL);
  if (!b) return;
  Accessibilite a;
  if (!prendre(b, "SCNetworkReachabilityCreateWithAddress", a.creerAvecAdresse) ||
      !prendre(b, "SCNetworkReachabilityGetFlags", a.lireDrapeaux) || !prendre(b, "CFRelease", a.liberer))
    return;
  remplacerSondeHorsLigne([a](const std::string&) { return horsLigne(a); });
  ecouter(b, a);
}

}  // namespace ixo
