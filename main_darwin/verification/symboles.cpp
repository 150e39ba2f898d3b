// Les symboles C que la coquille prend par leur nom, et les symboles SF du bandeau : ce qui
// ne se voit qu’à l’exécution, quand le nom manque au système.
#include <dlfcn.h>

#include <string>

#include "main_darwin/bandeau.h"
#include "main_darwin/chemins.h"
#include "main_darwin/verification/bilan.h"
#include "main_darwin/verification/verification.h"

namespace ixo {

// Chaque dlsym de main_darwin : un test de tests/mac garde cette liste égale aux sources.
const std::vector<SymboleCoquille> symbolesCoquille = {
    {"objc_getClass", OuSymbole::runtime},
    {"objc_getProtocol", OuSymbole::runtime},
    {"sel_registerName", OuSymbole::runtime},
    {"objc_msgSend", OuSymbole::runtime},
    {"objc_allocateClassPair", OuSymbole::runtime},
    {"objc_disposeClassPair", OuSymbole::runtime},
    {"class_addProtocol", OuSymbole::runtime},
    {"class_addMethod", OuSymbole::runtime},
    {"objc_registerClassPair", OuSymbole::runtime},
    // L’isa des blocs globaux du programme (autorisation des notifications, moniteur des gestes).
    {"_NSConcreteGlobalBlock", OuSymbole::global},
    // Foundation : la progression publiée pour le Finder, le minuteur des téléchargements.
    {"NSProgressKindFile", OuSymbole::global, true},
    {"NSProgressFileOperationKindDownloading", OuSymbole::global, true},
    {"NSRunLoopCommonModes", OuSymbole::global, true},
    // AppKit : l’annonce d’un avis pour VoiceOver.
    {"NSAccessibilityPostNotificationWithUserInfo", OuSymbole::global},
    {"NSAccessibilityAnnouncementRequestedNotification", OuSymbole::global, true},
    {"NSAccessibilityAnnouncementKey", OuSymbole::global, true},
    {"NSAccessibilityPriorityKey", OuSymbole::global, true},
    // SystemConfiguration, et CoreFoundation qu’on y atteint : la sonde hors ligne.
    {"SCNetworkReachabilityCreateWithAddress", OuSymbole::systemConfiguration},
    {"SCNetworkReachabilityGetFlags", OuSymbole::systemConfiguration},
    {"CFRelease", OuSymbole::systemConfiguration},
    {"SCNetworkReachabilitySetCallback", OuSymbole::systemConfiguration},
    {"SCNetworkReachabilityScheduleWithRunLoop", OuSymbole::systemConfiguration},
    {"CFRunLoopGetMain", OuSymbole::systemConfiguration},
    {"kCFRunLoopCommonModes", OuSymbole::systemConfiguration},
};

namespace {

// Là où la coquille le cherche : le runtime, tout ce qui est chargé, ou SystemConfiguration.
void* bibliotheque(OuSymbole ou) {
  switch (ou) {
    case OuSymbole::runtime:
      return dlopen(cheminRuntime, RTLD_LAZY | RTLD_GLOBAL);
    case OuSymbole::systemConfiguration:
      return dlopen(cheminSystemConfiguration, RTLD_LAZY | RTLD_GLOBAL);
    case OuSymbole::global:
      break;
  }
  return RTLD_DEFAULT;
}

const char* nomBibliotheque(OuSymbole ou) {
  switch (ou) {
    case OuSymbole::runtime:
      return "runtime";
    case OuSymbole::systemConfiguration:
      return "SystemConfiguration";
    case OuSymbole::global:
      break;
  }
  return "cadres chargés";
}

}  // namespace

void verifierSymboles(const std::vector<SymboleCoquille>& symboles) {
  int trouves = 0;
  for (const auto& s : symboles) {
    // RTLD_DEFAULT est nul : seule une bibliothèque nommée peut manquer.
    void* b = bibliotheque(s.ou);
    void* adresse = b || s.ou == OuSymbole::global ? dlsym(b, s.nom) : nullptr;
    if (!adresse) {
      noter(false, std::string("symbole ") + s.nom, std::string("introuvable (") + nomBibliotheque(s.ou) + ")");
      continue;
    }
    ++trouves;
    // Une constante NSString : la coquille passe sa valeur au système, qu’on la voie.
    if (s.chaine) remarquer(std::string(s.nom) + " = « " + texteDe(*static_cast<id*>(adresse)) + " »");
  }
  if (trouves == static_cast<int>(symboles.size()))
    noter(true, "symboles cherchés par leur nom", std::to_string(trouves) + " sur " + std::to_string(trouves));
}

const std::vector<const char*> symbolesSF = {symboleChiffre, symboleNonChiffre};

void verifierSymbolesSF(const std::vector<const char*>& noms) {
  for (const char* nom : noms) {
    id image = msg<id>(classe("NSImage"), "imageWithSystemSymbolName:accessibilityDescription:", nsStr(nom), nil);
    noter(image != nil, std::string("symbole SF « ") + nom + " »", image ? "une image" : "nil : le bandeau n’aurait pas de cadenas");
  }
}

}  // namespace ixo
