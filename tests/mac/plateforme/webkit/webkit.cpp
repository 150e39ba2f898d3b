// Chargé, WebKit inscrit ses classes et ses protocoles de délégation.
#include "tests/mac/plateforme/webkit/webkit.h"

namespace sim {
void enregistrerVues();
void enregistrerDelegation();
}  // namespace sim

__attribute__((constructor)) static void chargerWebKit() {
  sim::enregistrerVues();
  sim::enregistrerDelegation();
  for (const char* p : {"WKScriptMessageHandler", "WKNavigationDelegate", "WKUIDelegate", "WKDownloadDelegate"})
    sim::declarerProtocole(p);
}
