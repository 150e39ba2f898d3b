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
    // CFNetwork, et les sources de la boucle de CoreFoundation qu’on y atteint : les proxys du
    // système pour une adresse, script d’autoconfiguration compris.
    {"CFNetworkCopySystemProxySettings", OuSymbole::cfNetwork},
    {"CFNetworkCopyProxiesForURL", OuSymbole::cfNetwork},
    {"CFNetworkExecuteProxyAutoConfigurationURL", OuSymbole::cfNetwork},
    {"CFNetworkExecuteProxyAutoConfigurationScript", OuSymbole::cfNetwork},
    {"CFRunLoopAddSource", OuSymbole::cfNetwork},
    {"CFRunLoopRemoveSource", OuSymbole::cfNetwork},
    {"kCFProxyTypeKey", OuSymbole::cfNetwork, true},
    {"kCFProxyHostNameKey", OuSymbole::cfNetwork, true},
    {"kCFProxyPortNumberKey", OuSymbole::cfNetwork, true},
    {"kCFProxyAutoConfigurationURLKey", OuSymbole::cfNetwork, true},
    {"kCFProxyAutoConfigurationJavaScriptKey", OuSymbole::cfNetwork, true},
    {"kCFProxyTypeNone", OuSymbole::cfNetwork, true},
    {"kCFProxyTypeHTTP", OuSymbole::cfNetwork, true},
    {"kCFProxyTypeHTTPS", OuSymbole::cfNetwork, true},
    {"kCFProxyTypeSOCKS", OuSymbole::cfNetwork, true},
    {"kCFProxyTypeAutoConfigurationURL", OuSymbole::cfNetwork, true},
    {"kCFProxyTypeAutoConfigurationJavaScript", OuSymbole::cfNetwork, true},
    // Les réglages de l’administrateur : les préférences imposées par un profil, et le journal
    // du système pour ce qui en est écarté.
    {"CFStringCreateWithCString", OuSymbole::coreFoundation},
    {"CFStringGetCString", OuSymbole::coreFoundation},
    {"CFGetTypeID", OuSymbole::coreFoundation},
    {"CFStringGetTypeID", OuSymbole::coreFoundation},
    {"CFBooleanGetTypeID", OuSymbole::coreFoundation},
    {"CFBooleanGetValue", OuSymbole::coreFoundation},
    {"CFRelease", OuSymbole::coreFoundation},
    {"CFPreferencesCopyAppValue", OuSymbole::coreFoundation},
    {"CFPreferencesAppValueIsForced", OuSymbole::coreFoundation},
    {"NSLog", OuSymbole::global},
};

namespace {

// Là où la coquille le cherche : le runtime, tout ce qui est chargé, ou un cadre par son chemin.
void* bibliotheque(OuSymbole ou) {
  switch (ou) {
    case OuSymbole::runtime:
      return dlopen(cheminRuntime, RTLD_LAZY | RTLD_GLOBAL);
    case OuSymbole::systemConfiguration:
      return dlopen(cheminSystemConfiguration, RTLD_LAZY | RTLD_GLOBAL);
    case OuSymbole::cfNetwork:
      return dlopen(cheminCFNetwork, RTLD_LAZY | RTLD_GLOBAL);
    case OuSymbole::coreFoundation:
      return dlopen(cheminCoreFoundation, RTLD_LAZY | RTLD_GLOBAL);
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
    case OuSymbole::cfNetwork:
      return "CFNetwork";
    case OuSymbole::coreFoundation:
      return "CoreFoundation";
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
    // Une constante NSString (ou CFStringRef pontée) : la coquille passe ou compare sa valeur,
    // qu’on la voie.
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
