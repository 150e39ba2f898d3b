/*
 * Connects AppKit, WebKit and the notification centre to the shell's plain C++ functions through
 * one Objective-C class built at run time. A table pairs selectors with captureless lambdas; the
 * system sends a selector, the lambda drops the arguments it has no use for and calls the function
 * that does the work. Where a web view asks for a window, a file panel, a dialog or a capture
 * device, the lambda first asks anticipee() and, for a page still loading ahead of acceptance,
 * gives the refusing answer itself. Registration makes the class and its sole instance once, then
 * publishes that instance in delegue, which other code uses as target.
 */
#include "main_darwin/delegue.h"

#include "common/permission.h"
#include "main_darwin/actions.h"
#include "main_darwin/avis.h"
#include "main_darwin/bandeau.h"
#include "main_darwin/boucle.h"
#include "main_darwin/dialogues.h"
#include "main_darwin/etat.h"
#include "main_darwin/file.h"
#include "main_darwin/impression.h"
#include "main_darwin/lancement.h"
#include "main_darwin/liens.h"
#include "main_darwin/menus.h"
#include "main_darwin/messages.h"
#include "main_darwin/navigation.h"
#include "main_darwin/notifications.h"
#include "main_darwin/popups.h"
#include "main_darwin/recherche.h"
#include "main_darwin/telechargements.h"
#include "main_darwin/zoom.h"

namespace ixo {

// The list is built on the first call and lives as long as the process, so the returned reference
// stays valid.
const std::vector<const char*>& protocolesDelegue() {
  static const std::vector<const char*> p{"NSApplicationDelegate", "WKScriptMessageHandler", "WKNavigationDelegate",
                                          "WKUIDelegate", "WKDownloadDelegate",
                                          "UNUserNotificationCenterDelegate"};
  return p;
}

// Chaque méthode renvoie aussitôt à la fonction qui porte la règle ; l’encodage vient du
// prototype (@ objet ou bloc, q NSInteger, B BOOL, v rien).
std::vector<Methode> methodesDelegue() {
  // Each colon in a selector stands for one argument after the receiver and the SEL:
  // webView:didFinishNavigation: has two, so its lambda takes two more ids. The compiler checks
  // neither this count nor the spelling. Names such as ixoEcheance:, ixoFinAvis: and
  // ouvrirDansNavigateur: are repeated as strings where timers and buttons are created, so a
  // rename must be made in both places.
  return {
      methode("applicationShouldTerminateAfterLastWindowClosed:",
              [](id, SEL, id) -> BOOL { return terminerApresDerniereFenetre() ? YES : NO; }),
      methode("applicationDidFinishLaunching:", [](id, SEL, id) { finirLancement(); }),
      methode("application:openURLs:", [](id, SEL, id, id urls) { ouvrirAdresses(urls); }),
      methode("ixoFile:", [](id, SEL, id) { executerFile(); }),
      methode("ixoEcheance:", [](id, SEL, id minuteur) { echeanceMinuteur(minuteur); }),
      methode("ixoProgres:", [](id, SEL, id) { releverProgressions(); }),
      methode("afficherTelechargement:",
              [](id, SEL, id element) { afficherTelechargement(msg<NSInteger>(element, "tag")); }),
      methode("changerInstance:", [](id, SEL, id) { changerInstance(); }),
      methode("notificationsInstance:", [](id, SEL, id) { basculerNotificationsInstance(); }),
      methode("imprimer:", [](id, SEL, id) { imprimer(); }),
      methode("printOperationDidRun:success:contextInfo:",
              [](id, SEL, id, BOOL reussie, void*) { impressionFinie(reussie == YES); }),
      methode("zoomAvant:", [](id, SEL, id) { zoomAvant(); }),
      methode("zoomArriere:", [](id, SEL, id) { zoomArriere(); }),
      methode("zoomReel:", [](id, SEL, id) { zoomReel(); }),
      methode("aide:", [](id, SEL, id) { aide(); }),
      methode("site:", [](id, SEL, id) { site(); }),
      methode("userContentController:didReceiveScriptMessage:", [](id, SEL, id, id message) { recevoirScript(message); }),
      methode("webView:decidePolicyForNavigationAction:decisionHandler:",
              [](id, SEL, id vueWeb, id action, id decision) { deciderAction(vueWeb, action, decision); }),
      methode("webView:decidePolicyForNavigationResponse:decisionHandler:",
              [](id, SEL, id vueWeb, id reponse, id decision) { deciderReponse(vueWeb, reponse, decision); }),
      methode("webView:navigationAction:didBecomeDownload:",
              [](id, SEL, id, id, id telechargement) { suivreTelechargement(telechargement); }),
      methode("webView:navigationResponse:didBecomeDownload:",
              [](id, SEL, id, id, id telechargement) { suivreTelechargement(telechargement); }),
      methode("webView:didFailProvisionalNavigation:withError:",
              [](id, SEL, id vueWeb, id, id erreur) { echecProvisoire(vueWeb, erreur); }),
      methode("webView:createWebViewWithConfiguration:forNavigationAction:windowFeatures:",
              [](id, SEL, id vueWeb, id configuration, id action, id caracteristiques) -> id {
                if (anticipee(vueWeb)) return nil;  // une page pas encore acceptée n’ouvre rien
                // WebKit requires the returned view to be built with the configuration it supplies
                // here, so that object has to be handed on.
                return creerPopup(vueWeb, configuration, action, caracteristiques);
              }),
      methode("webViewDidClose:", [](id, SEL, id vueWeb) { fermerPopup(vueWeb); }),
      methode("windowWillClose:", [](id, SEL, id notification) { fenetreFermee(notification); }),
      methode("performTextFinderAction:", [](id, SEL, id emetteur) { actionRecherche(emetteur); }),
      methode("validateMenuItem:", [](id, SEL, id element) -> BOOL { return validerElementMenu(element) ? YES : NO; }),
      methode("webView:didFinishNavigation:", [](id, SEL, id vueWeb, id) { navigationFinie(vueWeb); }),
      methode("webView:didCommitNavigation:", [](id, SEL, id vueWeb, id) { documentValide(vueWeb); }),
      methode("ixoReprise:", [](id, SEL, id vueWeb) { repriseEchue(vueWeb); }),
      methode("webViewWebContentProcessDidTerminate:", [](id, SEL, id vueWeb) { processusArrete(vueWeb); }),
      methode("ouvrirDansNavigateur:", [](id, SEL, id emetteur) { ouvrirDansNavigateur(emetteur); }),
      methode("revenirALInstance:", [](id, SEL, id emetteur) { revenirALInstance(emetteur); }),
      methode("ixoActionAvis:", [](id, SEL, id) { actionAvis(); }),
      methode("ixoFermerAvis:", [](id, SEL, id) { fermerAvis(); }),
      methode("ixoFinAvis:", [](id, SEL, id) { fermerAvis(); }),
      methode("webView:runOpenPanelWithParameters:initiatedByFrame:completionHandler:",
              [](id, SEL, id vueWeb, id parametres, id, id fin) {
                // WebKit raises an exception if a completion handler is dropped uncalled, so
                // refusing still means answering. Here nil means no file chosen, the same answer
                // as a cancelled panel.
                if (anticipee(vueWeb)) return appelerBloc(fin, nil);
                // From here choisirFichiers owns the answer: it calls fin exactly once before
                // returning, so nothing may call it again afterwards.
                choisirFichiers(parametres, fin);
              }),
      methode("webView:runJavaScriptAlertPanelWithMessage:initiatedByFrame:completionHandler:",
              [](id, SEL, id vueWeb, id message, id, id fin) {
                // The page's script stays suspended in alert() until fin runs; calling it at once
                // lets the script continue with nothing shown.
                if (anticipee(vueWeb)) return appelerBloc(fin);
                alerteJS(message, fin);
              }),
      methode("webView:runJavaScriptConfirmPanelWithMessage:initiatedByFrame:completionHandler:",
              [](id, SEL, id vueWeb, id message, id, id fin) {
                // NO matches what confirmationJS answers for anything but OK.
                if (anticipee(vueWeb)) return appelerBloc(fin, NO);
                confirmationJS(message, fin);
              }),
      methode("webView:requestMediaCapturePermissionForOrigin:initiatedByFrame:type:decisionHandler:",
              [](id, SEL, id vueWeb, id origine, id, NSInteger type, id decision) {
                // The answer is refuser and not demander, because demander would make WebKit put
                // its own question to the user on behalf of a page not yet accepted.
                if (anticipee(vueWeb))
                  return appelerBloc(decision, static_cast<NSInteger>(DecisionPermission::refuser));
                permissionCapture(origine, type, decision);
              }),
      methode("download:decideDestinationUsingResponse:suggestedFilename:completionHandler:",
              [](id, SEL, id telechargement, id, id nom, id fin) { choisirDestination(telechargement, nom, fin); }),
      methode("userNotificationCenter:didReceiveNotificationResponse:withCompletionHandler:",
              [](id, SEL, id, id reponse, id fin) { clicNotification(reponse, fin); }),
      methode("userNotificationCenter:willPresentNotification:withCompletionHandler:",
              [](id, SEL, id, id, id fin) { presenterNotification(fin); }),
      methode("downloadDidFinish:", [](id, SEL, id telechargement) { telechargementFini(telechargement); }),
      methode("download:didFailWithError:resumeData:",
              [](id, SEL, id telechargement, id erreur, id) { telechargementEchoue(telechargement, erreur); }),
  };
}

// The name is a parameter, so the same protocols and methods can be registered under another name;
// a failure comes back in the Resultat.
Resultat<Class> creerClasseDelegue(const char* nom) {
  return creerClasse(nom, "NSObject", protocolesDelegue(), methodesDelegue());
}

// Must succeed before buttons, timers or notices are set up, since they pass on the value delegue
// has at that moment.
std::optional<Erreur> enregistrerDelegue() {
  // Le runtime refuse un nom déjà pris : la classe faite une fois sert pour tout le
  // processus.
  static id instance = nil;
  // After a failure instance is still nil, so a later call tries again; after a success creation
  // is skipped.
  if (!instance) {
    auto c = creerClasseDelegue("IxoDelegue");
    if (!c) return c.erreur();
    // The reference from new is never released: AppKit and WebKit hold their delegates weakly, so
    // this static is what keeps the object alive.
    instance = msg<id>(c.valeur(), "new");
  }
  delegue = instance;
  return std::nullopt;
}

}  // namespace ixo
