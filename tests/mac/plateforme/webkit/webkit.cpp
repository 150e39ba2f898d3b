// Chargé, WebKit inscrit ses classes et ses protocoles de délégation.
#include "tests/mac/plateforme/webkit/webkit.h"

namespace sim {
// Registers the simulated WebKit when the binary is loaded, so that code which looks up WebKit by
// name finds it without calling a setup function. A load-time constructor drives everything: it
// first calls the two registration functions declared here, then declares the delegation
// protocols. Each protocol entry ties a selector to the C++ types of its signature and marks it
// required or optional. Nothing is returned or kept in this code; its whole effect is on the
// simulated runtime.
void enregistrerVues();
void enregistrerDelegation();
}  // namespace sim

namespace sim {
namespace {

// Les protocoles de délégation et ce que leurs pages déclarent (les objets, les blocs passés
// par WebKit, et les énumérations entières comme WKMediaCaptureType).
void declarerProtocoles() {
  // https://developer.apple.com/documentation/webkit/wkscriptmessagehandler
  DeclarationProtocole("WKScriptMessageHandler")
      .requise<void, id, id>("userContentController:didReceiveScriptMessage:");
  // https://developer.apple.com/documentation/webkit/wknavigationdelegate
  DeclarationProtocole("WKNavigationDelegate")
      .facultative<void, id, id, TypeBloc>("webView:decidePolicyForNavigationAction:decisionHandler:")
      .facultative<void, id, id, id, TypeBloc>("webView:decidePolicyForNavigationAction:preferences:decisionHandler:")
      .facultative<void, id, id, TypeBloc>("webView:decidePolicyForNavigationResponse:decisionHandler:")
      .facultative<void, id, id, id>("webView:navigationAction:didBecomeDownload:")
      .facultative<void, id, id, id>("webView:navigationResponse:didBecomeDownload:")
      .facultative<void, id, id>("webView:didStartProvisionalNavigation:")
      .facultative<void, id, id>("webView:didReceiveServerRedirectForProvisionalNavigation:")
      .facultative<void, id, id, id>("webView:didFailProvisionalNavigation:withError:")
      .facultative<void, id, id>("webView:didCommitNavigation:")
      .facultative<void, id, id>("webView:didFinishNavigation:")
      .facultative<void, id, id, id>("webView:didFailNavigation:withError:")
      .facultative<void, id>("webViewWebContentProcessDidTerminate:");
  // https://developer.apple.com/documentation/webkit/wkuidelegate
  DeclarationProtocole("WKUIDelegate")
      .facultative<id, id, id, id, id>("webView:createWebViewWithConfiguration:forNavigationAction:windowFeatures:")
      .facultative<void, id>("webViewDidClose:")
      .facultative<void, id, id, id, TypeBloc>("webView:runJavaScriptAlertPanelWithMessage:initiatedByFrame:completionHandler:")
      .facultative<void, id, id, id, TypeBloc>(
          "webView:runJavaScriptConfirmPanelWithMessage:initiatedByFrame:completionHandler:")
      .facultative<void, id, id, id, id, TypeBloc>(
          "webView:runJavaScriptTextInputPanelWithPrompt:defaultText:initiatedByFrame:completionHandler:")
      .facultative<void, id, id, id, TypeBloc>("webView:runOpenPanelWithParameters:initiatedByFrame:completionHandler:")
      .facultative<void, id, id, id, NSInteger, TypeBloc>(
          "webView:requestMediaCapturePermissionForOrigin:initiatedByFrame:type:decisionHandler:");
  // https://developer.apple.com/documentation/webkit/wkdownloaddelegate
  DeclarationProtocole("WKDownloadDelegate")
      .requise<void, id, id, id, TypeBloc>("download:decideDestinationUsingResponse:suggestedFilename:completionHandler:")
      .facultative<void, id, id, id, TypeBloc>("download:willPerformHTTPRedirection:newRequest:decisionHandler:")
      .facultative<void, id, id, TypeBloc>("download:didReceiveAuthenticationChallenge:completionHandler:")
      .facultative<void, id>("downloadDidFinish:")
      .facultative<void, id, id, id>("download:didFailWithError:resumeData:");
}

}  // namespace
}  // namespace sim

// The constructor attribute makes the loader run this before main, so no test has to call it. The
// order relative to constructors of other translation units is not fixed by the language, so
// nothing added here should count on another one having already run.
__attribute__((constructor)) static void chargerWebKit() {
  sim::enregistrerVues();
  sim::enregistrerDelegation();
  // In each declaration the first template type is the return type, followed by one type per colon
  // of the selector. For example, webView:didFinishNavigation: has two colons and is declared as
  // void, id, id. A selector added with a type too few or too many would describe the wrong call.
  sim::declarerProtocoles();
}
