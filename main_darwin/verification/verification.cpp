#include "main_darwin/verification/verification.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "main_darwin/chemins.h"

namespace ixo {

// Chaque message que main_darwin envoie, avec la classe de son receveur : un test de
// tests/mac garde cette liste égale à celle des sources.
const std::vector<EnvoiCoquille> envoisCoquille = {
    {"NSObject", "new", true},
    {"NSObject", "respondsToSelector:"},
    {"NSObject", "isKindOfClass:"},
    {"NSObject", "performSelectorOnMainThread:withObject:waitUntilDone:"},
    {"NSObject", "performSelector:withObject:afterDelay:"},
    {"NSObject", "cancelPreviousPerformRequestsWithTarget:selector:object:", true},
    {"NSTitlebarAccessoryViewController", "new", true},
    {"NSTitlebarAccessoryViewController", "setView:"},
    {"NSTitlebarAccessoryViewController", "setLayoutAttribute:"},
    {"NSTitlebarAccessoryViewController", "setHidden:"},
    {"NSWindow", "addTitlebarAccessoryViewController:"},
    {"NSStackView", "alloc", true},
    {"NSStackView", "initWithFrame:"},
    {"NSStackView", "addView:inGravity:"},
    {"NSStackView", "setCustomSpacing:afterView:"},
    {"NSTextField", "labelWithString:", true},
    {"NSTextField", "setFont:"},
    {"NSTextField", "setStringValue:"},
    {"NSFont", "systemFontOfSize:", true},
    {"NSFont", "boldSystemFontOfSize:", true},
    {"NSImage", "imageWithSystemSymbolName:accessibilityDescription:", true},
    {"NSImageView", "imageViewWithImage:", true},
    {"NSImageView", "setImage:"},
    {"NSButton", "buttonWithTitle:target:action:", true},
    {"NSView", "window"},
    {"NSView", "initWithFrame:"},
    {"NSView", "setAutoresizingMask:"},
    {"NSView", "setFrame:"},
    {"NSView", "addSubview:"},
    {"NSView", "removeFromSuperview"},
    {"NSView", "setTranslatesAutoresizingMaskIntoConstraints:"},
    {"NSView", "topAnchor"},
    {"NSView", "bottomAnchor"},
    {"NSView", "leadingAnchor"},
    {"NSView", "trailingAnchor"},
    {"NSLayoutAnchor", "constraintEqualToAnchor:"},
    {"NSLayoutConstraint", "setActive:"},
    {"NSTextFinder", "alloc", true},
    {"NSTextFinder", "init"},
    {"NSTextFinder", "setClient:"},
    {"NSTextFinder", "setFindBarContainer:"},
    {"NSTextFinder", "setIncrementalSearchingEnabled:"},
    {"NSTextFinder", "validateAction:"},
    {"NSTextFinder", "performAction:"},
    {"NSTextFinder", "release"},
    {"NSObject", "retain"},
    {"NSObject", "autorelease"},
    {"NSNotification", "object"},
    {"NSAutoreleasePool", "new", true},
    {"NSAutoreleasePool", "drain"},
    {"NSString", "stringWithUTF8String:", true},
    {"NSString", "UTF8String"},
    {"NSString", "length"},
    {"NSURL", "URLWithString:", true},
    {"NSURL", "fileURLWithPath:", true},
    {"NSURL", "absoluteString"},
    {"NSURL", "host"},
    {"NSURL", "scheme"},
    {"NSURLRequest", "requestWithURL:", true},
    {"NSURLRequest", "URL"},
    {"NSURLResponse", "URL"},
    {"NSHTTPURLResponse", "valueForHTTPHeaderField:"},
    {"NSArray", "arrayWithObject:", true},
    {"NSArray", "count"},
    {"NSArray", "objectAtIndex:"},
    {"NSNumber", "doubleValue"},
    {"NSError", "code"},
    {"NSError", "domain"},
    {"NSError", "localizedDescription"},
    {"NSBundle", "mainBundle", true},
    {"NSBundle", "bundlePath"},
    {"NSBundle", "bundleIdentifier"},
    {"NSFileManager", "defaultManager", true},
    {"NSFileManager", "trashItemAtURL:resultingItemURL:error:"},
    {"NSApplication", "sharedApplication", true},
    {"NSApplication", "setActivationPolicy:"},
    {"NSApplication", "activateIgnoringOtherApps:"},
    {"NSApplication", "dockTile"},
    {"NSDockTile", "setBadgeLabel:"},
    {"NSApplication", "setDelegate:"},
    {"NSApplication", "setMainMenu:"},
    {"NSApplication", "setWindowsMenu:"},
    {"NSApplication", "setHelpMenu:"},
    {"NSApplication", "requestUserAttention:"},
    {"NSApplication", "run"},
    {"NSApplication", "keyWindow"},
    {"NSEvent", "modifierFlags", true},
    {"NSWorkspace", "sharedWorkspace", true},
    {"NSWorkspace", "openURL:"},
    {"NSWorkspace", "activateFileViewerSelectingURLs:"},
    {"NSAlert", "new", true},
    {"NSAlert", "setMessageText:"},
    {"NSAlert", "setInformativeText:"},
    {"NSAlert", "addButtonWithTitle:"},
    {"NSAlert", "runModal"},
    {"NSAlert", "release"},
    {"NSMenu", "alloc", true},
    {"NSMenu", "initWithTitle:"},
    {"NSMenu", "addItem:"},
    {"NSMenu", "removeAllItems"},
    {"NSMenu", "title"},
    {"NSMenuItem", "alloc", true},
    {"NSMenuItem", "separatorItem", true},
    {"NSMenuItem", "initWithTitle:action:keyEquivalent:"},
    {"NSMenuItem", "setKeyEquivalentModifierMask:"},
    {"NSMenuItem", "setSubmenu:"},
    {"NSMenuItem", "setTarget:"},
    {"NSMenuItem", "setTag:"},
    {"NSMenuItem", "tag"},
    {"NSMenuItem", "action"},
    {"NSMenuItem", "setTitle:"},
    {"NSMenuItem", "setState:"},
    {"NSWindow", "alloc", true},
    {"NSWindow", "initWithContentRect:styleMask:backing:defer:"},
    {"NSWindow", "setTitle:"},
    {"NSWindow", "setMinSize:"},
    {"NSWindow", "setFrameAutosaveName:"},
    {"NSWindow", "setContentView:"},
    {"NSWindow", "setReleasedWhenClosed:"},
    {"NSWindow", "center"},
    {"NSWindow", "makeKeyAndOrderFront:"},
    {"NSWindow", "close"},
    {"NSWindow", "isKeyWindow"},
    {"NSWindow", "makeFirstResponder:"},
    {"NSWindow", "setDelegate:"},
    {"NSPrintInfo", "sharedPrintInfo", true},
    {"NSPrintOperation", "runOperationModalForWindow:delegate:didRunSelector:contextInfo:"},
    {"NSPrintOperation", "view"},
    {"NSOpenPanel", "openPanel", true},
    {"NSOpenPanel", "setCanChooseFiles:"},
    {"NSOpenPanel", "setCanChooseDirectories:"},
    {"NSOpenPanel", "setAllowsMultipleSelection:"},
    {"NSOpenPanel", "runModal"},
    {"NSOpenPanel", "URLs"},
    {"WKWebViewConfiguration", "new", true},
    {"WKWebViewConfiguration", "userContentController"},
    {"WKWebViewConfiguration", "preferences"},
    {"WKWebViewConfiguration", "setApplicationNameForUserAgent:"},
    {"WKUserContentController", "addScriptMessageHandler:name:"},
    {"WKUserContentController", "addUserScript:"},
    {"WKUserScript", "alloc", true},
    {"WKUserScript", "initWithSource:injectionTime:forMainFrameOnly:"},
    {"WKPreferences", "setJavaScriptCanOpenWindowsAutomatically:"},
    {"WKPreferences", "setElementFullscreenEnabled:", false, true},
    {"WKWebView", "alloc", true},
    {"WKWebView", "initWithFrame:configuration:"},
    {"WKWebView", "setAutoresizingMask:"},
    {"WKWebView", "setAllowsBackForwardNavigationGestures:"},
    {"WKWebView", "setNavigationDelegate:"},
    {"WKWebView", "goBack"},
    {"WKWebView", "stopLoading"},
    {"WKWebView", "reload"},
    {"WKWebView", "setUIDelegate:"},
    {"WKWebView", "loadHTMLString:baseURL:"},
    {"WKWebView", "loadRequest:"},
    {"WKWebView", "evaluateJavaScript:completionHandler:"},
    {"WKWebView", "title"},
    {"WKWebView", "pageZoom", false, true},
    {"WKWebView", "setPageZoom:", false, true},
    {"WKWebView", "printOperationWithPrintInfo:", false, true},
    {"WKScriptMessage", "body"},
    {"WKScriptMessage", "frameInfo"},
    {"WKScriptMessage", "webView"},
    {"WKFrameInfo", "isMainFrame"},
    {"WKFrameInfo", "request"},
    {"WKSecurityOrigin", "host"},
    {"WKSecurityOrigin", "protocol"},
    {"WKSecurityOrigin", "port"},
    {"WKFrameInfo", "securityOrigin"},
    {"WKNavigationAction", "request"},
    {"WKNavigationAction", "shouldPerformDownload", false, true},
    {"WKNavigationAction", "navigationType"},
    {"WKNavigationAction", "sourceFrame"},
    {"WKNavigationAction", "targetFrame"},
    {"WKNavigationResponse", "response"},
    {"WKNavigationResponse", "canShowMIMEType"},
    {"WKWindowFeatures", "width"},
    {"WKWindowFeatures", "height"},
    {"WKOpenPanelParameters", "allowsMultipleSelection"},
    {"WKOpenPanelParameters", "allowsDirectories", false, true},
    {"WKDownload", "setDelegate:", false, true},
    {"UNUserNotificationCenter", "currentNotificationCenter", true},
    {"UNUserNotificationCenter", "setDelegate:"},
    {"UNUserNotificationCenter", "requestAuthorizationWithOptions:completionHandler:"},
    {"UNUserNotificationCenter", "addNotificationRequest:withCompletionHandler:"},
    {"UNUserNotificationCenter", "removeDeliveredNotificationsWithIdentifiers:"},
    {"UNUserNotificationCenter", "removePendingNotificationRequestsWithIdentifiers:"},
    {"UNMutableNotificationContent", "alloc", true},
    {"UNMutableNotificationContent", "init"},
    {"UNMutableNotificationContent", "release"},
    {"UNMutableNotificationContent", "setTitle:"},
    {"UNMutableNotificationContent", "setSubtitle:"},
    {"UNMutableNotificationContent", "setBody:"},
    {"UNMutableNotificationContent", "setThreadIdentifier:"},
    {"UNMutableNotificationContent", "setSound:"},
    {"UNNotificationSound", "defaultSound", true},
    {"UNNotificationRequest", "requestWithIdentifier:content:trigger:", true},
    {"UNNotificationRequest", "identifier"},
    {"UNNotificationResponse", "notification"},
    {"UNNotification", "request"},
    {"WKDownload", "progress", false, true},
    {"WKDownload", "cancel:", false, true},
    {"NSTimer", "scheduledTimerWithTimeInterval:target:selector:userInfo:repeats:", true},
    {"NSTimer", "timerWithTimeInterval:target:selector:userInfo:repeats:", true},
    {"NSTimer", "invalidate"},
    {"NSRunLoop", "mainRunLoop", true},
    {"NSRunLoop", "addTimer:forMode:"},
    {"NSProgress", "completedUnitCount"},
    {"NSProgress", "totalUnitCount"},
    {"NSProgress", "alloc", true},
    {"NSProgress", "initWithParent:userInfo:"},
    {"NSProgress", "setKind:"},
    {"NSProgress", "setFileOperationKind:", false, true},
    {"NSProgress", "setFileURL:", false, true},
    {"NSProgress", "setTotalUnitCount:"},
    {"NSProgress", "setCompletedUnitCount:"},
    {"NSProgress", "isCancelled"},
    {"NSProgress", "publish"},
    {"NSProgress", "unpublish"},
    {"NSProgress", "release"},
    {"NSEvent", "addLocalMonitorForEventsMatchingMask:handler:", true},
    {"NSEvent", "removeMonitor:", true},
    {"NSEvent", "window"},
    {"NSEvent", "type"},
    {"NSEvent", "modifierFlags"},
    {"NSEvent", "scrollingDeltaY"},
    {"NSEvent", "hasPreciseScrollingDeltas"},
    {"NSEvent", "isDirectionInvertedFromDevice"},
    {"NSEvent", "magnification"},
    {"NSEvent", "phase"},
};

id vueVerification = nil;

namespace {

struct Bilan {
  std::FILE* sortie = stdout;
  int verifications = 0;
  int echecs = 0;
};
Bilan bilan;

void noter(bool reussi, const std::string& quoi, const std::string& detail = {}) {
  ++bilan.verifications;
  if (!reussi) ++bilan.echecs;
  std::fprintf(bilan.sortie, "%s %s%s%s\n", reussi ? "ok   " : "ÉCHEC", quoi.c_str(), detail.empty() ? "" : " : ",
               detail.c_str());
}

int conclure() {
  std::fprintf(bilan.sortie, "%d vérifications, %d échec%s\n", bilan.verifications, bilan.echecs,
               bilan.echecs > 1 ? "s" : "");
  std::fflush(nullptr);
  return bilan.echecs ? EXIT_FAILURE : EXIT_SUCCESS;
}

void verifierEnvois() {
  int reconnus = 0;
  for (const auto& e : envoisCoquille) {
    const std::string nom = std::string(e.deClasse ? "+[" : "-[") + e.classe + " " + e.selecteur + "]";
    Class k = classe(e.classe);
    // Une méthode de classe se demande à la classe, une méthode d’instance à ses instances.
    const SEL s = sel(e.selecteur);
    const bool reconnu = k && (e.deClasse ? vrai(k, "respondsToSelector:", s) : vrai(k, "instancesRespondToSelector:", s));
    if (reconnu) {
      ++reconnus;
    } else if (e.facultatif) {
      std::fprintf(bilan.sortie, "      %s absent : facultatif, la coquille s’en passe\n", nom.c_str());
    } else {
      noter(false, nom, k ? "sans réponse à respondsToSelector:" : "classe absente");
    }
  }
  noter(true, "messages de la coquille reconnus", std::to_string(reconnus) + " sur " +
                                                      std::to_string(envoisCoquille.size()));
}

// Les systèmes plus anciens refusent l’espace (nil), les plus récents l’encodent : la
// coquille vérifie ses adresses avant, et traite nil comme un refus.
void verifierAdresseAvecEspace() {
  const std::string quoi = "URLWithString: sur une adresse avec une espace";
  id url = nsURL("https://exemple.invalid/a b");
  if (!url) return noter(true, quoi, "nil (refusée)");
  const std::string texte = texteDe(msg<id>(url, "absoluteString"));
  if (texte == "https://exemple.invalid/a%20b") return noter(true, quoi, "encodée en %20");
  noter(false, quoi, "ni nil ni encodée : « " + texte + " »");
}

const char* texteResolution(Resolution r) {
  switch (r) {
    case Resolution::trouve:
      return "trouvé";
    case Resolution::introuvable:
      return "introuvable";
    case Resolution::echec:
      break;
  }
  return "échec";
}

// Hors ligne, le résolveur doit échouer : s’il disait le nom introuvable, la coquille
// annoncerait une instance inexistante au lieu d’un réseau coupé.
void verifierResolveur(const ReglagesVerification& reglages) {
  const Resolution attendue = reglages.horsLigne ? Resolution::echec : Resolution::introuvable;
  const Resolution obtenue = reglages.resolveur(nomAbsent);
  noter(obtenue == attendue,
        std::string("résolveur, ") + nomAbsent + (reglages.horsLigne ? ", réseau coupé" : ", en ligne"),
        std::string(texteResolution(obtenue)) + (obtenue == attendue ? "" : std::string(", attendu ") +
                                                                               texteResolution(attendue)));
}

// La page d’accueil est chargée sans adresse de base ; la coquille reconnaît ses messages
// à l’adresse about:blank du cadre principal.
void recevoirMessage(id, SEL, id, id message) {
  id cadre = msg<id>(message, "frameInfo");
  const bool principal = vrai(cadre, "isMainFrame");
  const std::string adresse = texteDe(msg<id>(msg<id>(msg<id>(cadre, "request"), "URL"), "absoluteString"));
  noter(principal && adresse == "about:blank", "page sans adresse de base : request.URL du cadre",
        "« " + adresse + " »" + (principal ? "" : ", cadre intérieur"));
  std::exit(conclure());
}

void delaiDepasse(id, SEL, id) {
  noter(false, "page sans adresse de base", "aucun message de la page en 10 s");
  std::exit(conclure());
}

int verifierPage() {
  const char* nomClasse = "IxoVerification";
  Class c = classe(nomClasse);
  if (!c) {
    auto creee = creerClasse(nomClasse, "NSObject", {"WKScriptMessageHandler"},
                             {methode("userContentController:didReceiveScriptMessage:", &recevoirMessage),
                              methode("ixoDelai:", &delaiDepasse)});
    if (!creee) {
      noter(false, "classe du gestionnaire", creee.erreur().message);
      return conclure();
    }
    c = creee.valeur();
  }
  id gestionnaire = msg<id>(c, "new");
  id appli = msg<id>(classe("NSApplication"), "sharedApplication");
  msg<BOOL>(appli, "setActivationPolicy:", NSInteger{2});  // interdite : ni Dock ni menu
  id configuration = msg<id>(classe("WKWebViewConfiguration"), "new");
  msg<void>(msg<id>(configuration, "userContentController"), "addScriptMessageHandler:name:", gestionnaire,
            nsStr(gestionnaireVerification));
  vueVerification = msg<id>(msg<id>(classe("WKWebView"), "alloc"), "initWithFrame:configuration:",
                            NSRect{{0, 0}, {320, 240}}, configuration);
  const std::string page = std::string("<!doctype html><script>webkit.messageHandlers.") +
                           gestionnaireVerification + ".postMessage(location.href)</script>";
  msg<id>(vueVerification, "loadHTMLString:baseURL:", nsStr(page), nil);
  std::thread([gestionnaire] {
    std::this_thread::sleep_for(std::chrono::seconds(10));
    msg<void>(gestionnaire, "performSelectorOnMainThread:withObject:waitUntilDone:", sel("ixoDelai:"), nil, NO);
  }).detach();
  // La réponse de la page finit le processus depuis la boucle.
  msg<void>(appli, "run");
  noter(false, "page sans adresse de base", "la boucle a rendu la main sans message de la page");
  return conclure();
}

}  // namespace

int verifierSysteme(const ReglagesVerification& reglages, std::FILE* sortie) {
  bilan = {sortie, 0, 0};
  if (auto erreur = chargerRuntime()) {
    noter(false, "runtime Objective-C", erreur->message);
    return conclure();
  }
  for (const char* chemin : {cheminCocoa, cheminWebKit, cheminUserNotifications})
    if (auto erreur = chargerBibliotheque(chemin)) {
      noter(false, chemin, erreur->message);
      return conclure();
    }
  id reserve = msg<id>(classe("NSAutoreleasePool"), "new");
  verifierEnvois();
  verifierAdresseAvecEspace();
  verifierResolveur(reglages);
  const int code = reglages.sansPage ? conclure() : verifierPage();
  msg<void>(reserve, "drain");
  return code;
}

}  // namespace ixo
