// Ce que WebKit passe aux délégués, et WebKit qui les consulte : messages de page,
// décisions de navigation, fenêtres, téléchargements, dialogues.
#include "tests/mac/plateforme/banc.h"
#include "tests/mac/plateforme/webkit/webkit.h"

namespace sim {
namespace {

// ---- Accesseurs des objets passés aux délégués.
id messageBody(id self, SEL) { return comme<MessageScript>(self)->corps.get(); }
// The view, body and frame are returned as borrowed pointers: the message's own references keep
// them alive, so a handler that needs them after the message is released must retain them itself.
id messageWebView(id self, SEL) { return comme<MessageScript>(self)->vue.get(); }
// The name is stored as a std::string, so each read builds a new string object. chaine hands over
// ownership, and autoliberer gives that reference up so the caller has nothing to release.
id messageName(id self, SEL) { return autoliberer(chaine(comme<MessageScript>(self)->nom)); }
id messageFrameInfo(id self, SEL) { return comme<MessageScript>(self)->cadre.get(); }

BOOL isMainFrame(id self, SEL) { return comme<InfoCadre>(self)->principal ? YES : NO; }
id securityOrigin(id self, SEL) { return comme<InfoCadre>(self)->origine.get(); }
id frameRequest(id self, SEL) { return comme<InfoCadre>(self)->requete.get(); }

id actionRequest(id self, SEL) { return comme<ActionNavigation>(self)->requete.get(); }
BOOL shouldPerformDownload(id self, SEL) { return comme<ActionNavigation>(self)->telechargement ? YES : NO; }
// Null when the action has no target frame. Actions built by actionNavigation have one, and it is
// a main frame.
id targetFrame(id self, SEL) { return comme<ActionNavigation>(self)->cadreCible.get(); }
id sourceFrame(id self, SEL) { return comme<ActionNavigation>(self)->cadreSource.get(); }
NSInteger navigationType(id self, SEL) { return comme<ActionNavigation>(self)->genre; }

id navigationResponse(id self, SEL) { return comme<ReponseNavigation>(self)->reponse.get(); }
BOOL canShowMIMEType(id self, SEL) { return comme<ReponseNavigation>(self)->peutAfficher ? YES : NO; }
BOOL isForMainFrame(id self, SEL) { return comme<ReponseNavigation>(self)->cadrePrincipal ? YES : NO; }

id featuresWidth(id self, SEL) { return comme<CaracteristiquesFenetre>(self)->largeur.get(); }
id featuresHeight(id self, SEL) { return comme<CaracteristiquesFenetre>(self)->hauteur.get(); }

void downloadSetDelegate(id self, SEL, id d) { comme<Telechargement>(self)->delegue = d; }
id downloadDelegate(id self, SEL) { return comme<Telechargement>(self)->delegue; }
id downloadProgress(id self, SEL) { return comme<Telechargement>(self)->progression.get(); }
// Le bloc de fin (données de reprise) est facultatif ; la suite, l’échec, vient du test.
void downloadCancel(id self, SEL, id fin) {
  // Ending the run here keeps a caller from waiting for a block that nothing would call.
  if (fin) abandonner("-[WKDownload cancel:] avec un bloc : pas encore simulé");
  // Cancelling only adds to a counter the test can read. The delegate hears nothing until the test
  // calls echouerTelechargement.
  ++comme<Telechargement>(self)->annulations;
}

id originHost(id self, SEL) { return autoliberer(chaine(comme<OrigineSecurite>(self)->hote)); }
id originProtocol(id self, SEL) { return autoliberer(chaine(comme<OrigineSecurite>(self)->protocole)); }
NSInteger originPort(id self, SEL) { return comme<OrigineSecurite>(self)->port; }

BOOL allowsMultipleSelection(id self, SEL) { return comme<ParametresPanneau>(self)->multiple ? YES : NO; }
BOOL allowsDirectories(id self, SEL) { return comme<ParametresPanneau>(self)->dossiers ? YES : NO; }

// The port is left out of this text, so two origins that differ only by port are described the
// same way. Compare the fields, not the description, to tell them apart.
std::string decrireOrigine(id self) {
  auto* o = static_cast<OrigineSecurite*>(self);
  return "<WKSecurityOrigin " + o->protocole + "://" + o->hote + ">";
}

// Creates an instance through the class registered under T::nomClasse, so that class must be
// registered first. The caller owns the result and must release it or hand it to garder.
template <class T>
T* nouveau() {
  return static_cast<T*>(allouerInstance(classeInterne(T::nomClasse)));
}

// Ref sur un objet tout juste créé pour le test : la Ref le tient seule.
void garder(Ref& r, id objet) {
  // The order matters: the Ref takes its own reference first, then the creator's reference is
  // dropped. Released first, the object could be destroyed before the Ref held it.
  r = objet;
  relacher(objet);
}

// Looks the method up from the object's class instead of sending it respondsToSelector:. A nil
// object answers false, so callers can pass a delegate that was never set.
bool repondA(id objet, const char* nom) { return objet && chercherMethode(objet->isa, selecteur(nom)); }

VueWeb* vueDe(id vue) { return comme<VueWeb>(vue); }

// Run right after the delegate returns, so a handler kept for later counts as zero calls and stops
// the test, just as two calls do. It also guarantees that appels()[0] exists for the callers that
// read the answer next.
template <class... A>
void unSeulAppel(const Bloc<A...>& b, const char* nom) {
  if (b.appels().size() != 1)
    abandonner(std::string(nom) + " : gestionnaire appelé " + std::to_string(b.appels().size()) +
               " fois avant le retour, une fois attendue");
}

}  // namespace

// Ties each selector to the accessor above that serves it. The template argument is the C++ type
// the accessors read, so it has to match the type that nouveau allocates under the same class
// name.
void enregistrerDelegation() {
  Classe<MessageScript>("WKScriptMessage", "NSObject")
      .filPrincipal()
      .instance<&messageBody>("body")
      .instance<&messageWebView>("webView")
      .instance<&messageName>("name")
      .instance<&messageFrameInfo>("frameInfo")
      .enregistrer();
  Classe<InfoCadre>("WKFrameInfo", "NSObject")
      .filPrincipal()
      .instance<&isMainFrame>("isMainFrame")
      .instance<&securityOrigin>("securityOrigin")
      .instance<&frameRequest>("request")
      .enregistrer();
  Classe<ActionNavigation>("WKNavigationAction", "NSObject")
      .filPrincipal()
      .instance<&actionRequest>("request")
      .instance<&shouldPerformDownload>("shouldPerformDownload")
      .instance<&targetFrame>("targetFrame")
      .instance<&sourceFrame>("sourceFrame")
      .instance<&navigationType>("navigationType")
      .enregistrer();
  Classe<ReponseNavigation>("WKNavigationResponse", "NSObject")
      .filPrincipal()
      .instance<&navigationResponse>("response")
      .instance<&canShowMIMEType>("canShowMIMEType")
      .instance<&isForMainFrame>("isForMainFrame")
      .enregistrer();
  Classe<CaracteristiquesFenetre>("WKWindowFeatures", "NSObject")
      .filPrincipal()
      .instance<&featuresWidth>("width")
      .instance<&featuresHeight>("height")
      .enregistrer();
  Classe<Telechargement>("WKDownload", "NSObject")
      .filPrincipal()
      .instance<&downloadSetDelegate>("setDelegate:")
      .instance<&downloadDelegate>("delegate")
      .instance<&downloadProgress>("progress")
      .instance<&downloadCancel>("cancel:")
      .enregistrer();
  Classe<OrigineSecurite>("WKSecurityOrigin", "NSObject")
      .filPrincipal()
      .decrire(&decrireOrigine)
      .instance<&originHost>("host")
      .instance<&originProtocol>("protocol")
      .instance<&originPort>("port")
      .enregistrer();
  Classe<ParametresPanneau>("WKOpenPanelParameters", "NSObject")
      .filPrincipal()
      .instance<&allowsMultipleSelection>("allowsMultipleSelection")
      .instance<&allowsDirectories>("allowsDirectories")
      .enregistrer();
}

// ---- Objets pour les tests.

id infoCadre(bool principal, id origineCadre, std::string_view adresse) {
  // The result belongs to the caller. With neither origin nor address, the frame keeps a null
  // origin and a null request; creerVue relies on that to recognise a source frame whose origin it
  // must fill in.
  auto* c = nouveau<InfoCadre>();
  c->principal = principal;
  // Un cadre qui a un document a toujours une origine : celle de son adresse, sauf mention.
  c->origine = origineCadre ? origineCadre : adresse.empty() ? nullptr : origineDocument(adresse);
  // A frame built without an address gets no request at all, whereas an address that url() cannot
  // turn into an object still gives a request, with a null URL.
  if (!adresse.empty()) {
    auto* r = nouveau<Requete>();
    if (id u = url(adresse)) garder(r->url, u);
    garder(c->requete, r);
  }
  return c;
}

// L’origine que WebKit donne au document de cette adresse (WKFrameInfo.securityOrigin) :
// schéma, hôte et port explicite ; un document sans hôte (about:blank) a un hôte vide.
id origineDocument(std::string_view adresse) {
  // Une adresse blob: a l’origine du document qui l’a faite, écrite après « blob: ».
  if (adresse.substr(0, 5) == "blob:" && adresse.find("://") != std::string_view::npos)
    return origineDocument(adresse.substr(5));
  // For an address whose part after the scheme is "u@localhost:8443/a?b", the steps below keep
  // "u@localhost:8443", then "localhost:8443", and end with host "localhost" and port 8443.
  const auto schema = adresse.find("://");
  // Without "://" there is no host to read: "about:blank" gives the scheme "about", an empty host
  // and port 0.
  if (schema == std::string_view::npos) return origine("", std::string(adresse.substr(0, adresse.find(':'))), 0);
  std::string_view reste = adresse.substr(schema + 3);
  // Cutting at the first "/", "?" or "#" comes before the searches for "@" and ":", so those
  // characters in a path or a query are not taken for credentials or a port. When none is found,
  // the whole rest is kept.
  reste = reste.substr(0, reste.find_first_of("/?#"));
  if (const auto a = reste.rfind('@'); a != std::string_view::npos) reste.remove_prefix(a + 1);
  // Stays 0 when the address writes no port; the scheme's default port is not filled in.
  NSInteger port = 0;
  // Text with a "]" is left whole, because the colons inside a bracketed IPv6 host are not port
  // separators.
  if (const auto p = reste.rfind(':'); p != std::string_view::npos && reste.find(']') == std::string_view::npos) {
    port = std::stol(std::string(reste.substr(p + 1)));
    reste = reste.substr(0, p);
  }
  return origine(std::string(reste), std::string(adresse.substr(0, schema)), port);
}

// Returns an object the caller owns. The strings are taken by value and moved in, so the origin
// does not depend on the caller's buffers.
id origine(std::string hote, std::string protocole, NSInteger port) {
  auto* o = nouveau<OrigineSecurite>();
  o->hote = std::move(hote);
  o->protocole = std::move(protocole);
  o->port = port;
  return o;
}

// Builds an action owned by the caller, with the main frame as its target whatever the arguments;
// only the source frame varies with sourcePrincipale. Both frames start without an origin, and
// creerVue later gives the source one from the view's document. The navigation type is passed
// through unchanged.
id actionNavigation(std::string_view adresse, bool telechargement, bool sourcePrincipale, NSInteger genre) {
  auto* a = nouveau<ActionNavigation>();
  auto* r = nouveau<Requete>();
  if (id u = url(adresse)) garder(r->url, u);
  garder(a->requete, r);
  a->telechargement = telechargement;
  garder(a->cadreCible, infoCadre(true));
  garder(a->cadreSource, infoCadre(sourcePrincipale));
  a->genre = genre;
  return a;
}

id reponseNavigation(id reponse, bool peutAfficher) {
  auto* r = nouveau<ReponseNavigation>();
  // Plain assignment rather than garder: the response was created by the caller, who keeps his own
  // reference and still has to release it.
  r->reponse = reponse;
  r->peutAfficher = peutAfficher;
  return r;
}

// An empty optional leaves the field null, so a delegate can tell a size the page did not ask for
// from an explicit 0.
id caracteristiques(std::optional<double> largeur, std::optional<double> hauteur) {
  auto* c = nouveau<CaracteristiquesFenetre>();
  if (largeur) garder(c->largeur, nombre(*largeur));
  if (hauteur) garder(c->hauteur, nombre(*hauteur));
  return c;
}

id telechargement() { return nouveau<Telechargement>(); }

id parametresPanneau(bool multiple, bool dossiers) {
  auto* p = nouveau<ParametresPanneau>();
  p->multiple = multiple;
  p->dossiers = dossiers;
  return p;
}

// The caller owns this object and must release it, unlike the result of nouvelleNavigation in
// vues.cpp, which is autoreleased.
id navigation() { return allouerInstance(classeInterne("WKNavigation")); }

// ---- WebKit consulte les délégués.

bool posterMessage(id vue, std::string_view nom, id corps, id cadre) {
  // The handler is searched in the view's own configuration copy. That copy shares its controller
  // with the configuration given at creation, so handlers added there afterwards are found too.
  auto* v = vueDe(vue);
  auto* config = comme<Configuration>(v->configuration.get());
  auto* controleur = comme<ControleurContenu>(config->controleur.get());
  id gestionnaire = nullptr;
  // The loop has no early exit, but at most one entry can match, since
  // addScriptMessageHandler:name: refuses a name already taken.
  for (auto& [n, g] : controleur->gestionnaires)
    if (n == nom) gestionnaire = g.get();
  // False tells the test that no handler has this name; nothing was created or sent.
  if (!gestionnaire) return false;
  auto* m = nouveau<MessageScript>();
  m->corps = corps;
  m->vue = vue;
  m->nom = std::string(nom);
  // A frame passed in stays the caller's. Without one, the message comes from a main frame at the
  // view's current address, and before any load that address is empty, so the frame has neither
  // origin nor request.
  if (cadre)
    m->cadre = cadre;
  else
    garder(m->cadre, infoCadre(true, nullptr, adresseDocument(vue)));
  appeler(gestionnaire, "userContentController:didReceiveScriptMessage:", static_cast<id>(controleur),
          static_cast<id>(m));
  // The message lives only for the call unless the handler retained it.
  relacher(m);
  return true;
}

// Décision de navigation : sans méthode chez le délégué, WebKit permet (1).
static NSInteger decider(id vue, const char* nom, id objet) {
  // Shared by both policy questions, which differ only in selector and in the object passed. The
  // handler must be called before the delegate returns, because the decision is read straight from
  // the recorded call.
  id d = vueDe(vue)->delegueNavigation;
  if (!repondA(d, nom)) return 1;
  Bloc<NSInteger> decision;
  appeler(d, nom, vue, objet, decision.poignee());
  unSeulAppel(decision, nom);
  return std::get<0>(decision.appels()[0]);
}

NSInteger deciderAction(id vue, id action) {
  return decider(vue, "webView:decidePolicyForNavigationAction:decisionHandler:", action);
}

NSInteger deciderReponse(id vue, id reponse) {
  return decider(vue, "webView:decidePolicyForNavigationResponse:decisionHandler:", reponse);
}

// Only notifies the delegate: the view's history and list of loads stay as they were. The
// navigation object is new, not the one an earlier loadRequest: returned, so a delegate cannot
// match the two by pointer.
void echecProvisoire(id vue, id erreurNS) {
  id d = vueDe(vue)->delegueNavigation;
  const char* nom = "webView:didFailProvisionalNavigation:withError:";
  if (!repondA(d, nom)) return;
  id nav = navigation();
  appeler(d, nom, vue, nav, erreurNS);
  relacher(nav);
}

void finirNavigation(id vue) {
  id d = vueDe(vue)->delegueNavigation;
  const char* nom = "webView:didFinishNavigation:";
  if (!repondA(d, nom)) return;
  id nav = navigation();
  appeler(d, nom, vue, nav);
  relacher(nav);
}

// Does not move the history. The load must already be recorded with noterChargement if the
// delegate is to read the new address from the view.
void validerNavigation(id vue) {
  id d = vueDe(vue)->delegueNavigation;
  const char* nom = "webView:didCommitNavigation:";
  if (!repondA(d, nom)) return;
  id nav = navigation();
  appeler(d, nom, vue, nav);
  relacher(nav);
}

// Simulates a navigation started by the page. The address is recorded before the commit is
// announced, so the delegate already sees it in URL. The policy method is not consulted here; a
// test that wants that question calls deciderAction itself.
void naviguerPage(id vue, std::string_view adresse) {
  noterChargement(vue, {false, std::string(adresse), {}});
  validerNavigation(vue);
}

// Null means either that the UI delegate lacks the method or that it declined to open a window.
// Otherwise the action's URL is recorded as a load in the returned view, without a policy
// question.
id creerVue(id vue, id configurationVue, id action, id caracteristiquesFenetre) {
  id d = vueDe(vue)->delegueUI;
  const char* nom = "webView:createWebViewWithConfiguration:forNavigationAction:windowFeatures:";
  if (!repondA(d, nom)) return nullptr;
  // WebKit nomme le cadre qui demande la fenêtre, avec l’origine de son document.
  auto* a = comme<ActionNavigation>(action);
  // Only a missing origin is filled in, from the document of the view that asks for the window; an
  // origin set by the test is kept.
  if (auto* source = static_cast<InfoCadre*>(a->cadreSource.get()); source && !source->origine)
    garder(source->origine, origineDocument(adresseDocument(vue)));
  id nouvelle = appeler<id>(d, nom, vue, configurationVue, action, caracteristiquesFenetre);
  // WebKit exige une vue faite avec la configuration qu’il a passée.
  if (nouvelle && comme<VueWeb>(nouvelle)->configuration.get() != configurationVue) {
    // A view stores a copy of its configuration, so the pointers differ even when the delegate did
    // the right thing. The controller is shared by the copy, and finding the same one shows that
    // the view was made from the configuration passed.
    auto* copie = comme<Configuration>(comme<VueWeb>(nouvelle)->configuration.get());
    auto* attendue = comme<Configuration>(configurationVue);
    if (copie->controleur.get() != attendue->controleur.get())
      abandonner("createWebViewWithConfiguration: : la vue rendue n’a pas la configuration passée");
  }
  // Puis WebKit charge la requête de l’action dans la vue rendue.
  if (nouvelle)
    if (auto* r = static_cast<Requete*>(a->requete.get()); r && r->url)
      noterChargement(nouvelle, {false, static_cast<Url*>(r->url.get())->texte, {}});
  return nouvelle;
}

// WKNavigationDelegate, webViewWebContentProcessDidTerminate: (facultative) : le processus
// du contenu s’est arrêté ; la vue garde son adresse, sans document affiché.
// https://developer.apple.com/documentation/webkit/wknavigationdelegate/webviewwebcontentprocessdidterminate(_:)
void terminerProcessus(id vue) {
  // Nothing in the view is changed here, so adresseDocument gives the same address before and
  // after. Reloading is up to the delegate.
  id d = vueDe(vue)->delegueNavigation;
  if (repondA(d, "webViewWebContentProcessDidTerminate:")) appeler(d, "webViewWebContentProcessDidTerminate:", vue);
}

void fermerPage(id vue) {
  id d = vueDe(vue)->delegueUI;
  if (repondA(d, "webViewDidClose:")) appeler(d, "webViewDidClose:", vue);
}

// The callback depends on what turned into a download: an object of class WKNavigationAction leads
// to the action variant, and anything else is announced as a response.
void devenirTelechargement(id vue, id origineNavigation, id download) {
  id d = vueDe(vue)->delegueNavigation;
  const char* nom = estSorteDe(origineNavigation, classeInterne("WKNavigationAction"))
                        ? "webView:navigationAction:didBecomeDownload:"
                        : "webView:navigationResponse:didBecomeDownload:";
  if (repondA(d, nom)) appeler(d, nom, vue, origineNavigation, download);
}

// A missing delegate stops the test instead of giving a default, and there is no check that the
// method exists: a download delegate has to implement it.
std::optional<std::string> choisirDestination(id download, id reponseURL, id nomSuggere) {
  id d = comme<Telechargement>(download)->delegue;
  const char* nom = "download:decideDestinationUsingResponse:suggestedFilename:completionHandler:";
  if (!d) abandonner("choisirDestination : le téléchargement n’a pas de délégué");
  Bloc<id> fin;
  appeler(d, nom, download, reponseURL, nomSuggere, fin.poignee());
  unSeulAppel(fin, nom);
  id u = std::get<0>(fin.appels()[0]);
  // A nil URL is how the delegate refuses the download, and the test sees it as an empty optional.
  if (!u) return std::nullopt;
  return comme<Url>(u)->chemin;
}

void finirTelechargement(id download) {
  id d = comme<Telechargement>(download)->delegue;
  if (repondA(d, "downloadDidFinish:")) appeler(d, "downloadDidFinish:", download);
}

// Resume data is always passed as nil. This is also how a test delivers the failure that follows
// cancel:, which by itself notifies nobody.
void echouerTelechargement(id download, id erreurNS) {
  id d = comme<Telechargement>(download)->delegue;
  if (repondA(d, "download:didFailWithError:resumeData:"))
    appeler(d, "download:didFailWithError:resumeData:", download, erreurNS, static_cast<id>(nullptr));
}

// An empty optional covers both a delegate without the method and a panel cancelled with nil. An
// empty array is a different answer and gives an empty vector.
std::optional<std::vector<std::string>> ouvrirFichiers(id vue, id parametres) {
  id d = vueDe(vue)->delegueUI;
  const char* nom = "webView:runOpenPanelWithParameters:initiatedByFrame:completionHandler:";
  if (!repondA(d, nom)) return std::nullopt;
  Bloc<id> fin;
  id cadre = infoCadre(true);
  appeler(d, nom, vue, parametres, cadre, fin.poignee());
  // The delegate has returned, so the frame can go before the answer is checked; the URLs do not
  // depend on it.
  relacher(cadre);
  unSeulAppel(fin, nom);
  id urls = std::get<0>(fin.appels()[0]);
  if (!urls) return std::nullopt;
  std::vector<std::string> chemins;
  for (auto& e : comme<Tableau>(urls)->elements) chemins.push_back(comme<Url>(e.get())->chemin);
  return chemins;
}

// The text and the frame are created for this call and released right after it, so a delegate that
// shows its alert later must retain them. The block takes no argument, so the number of calls is
// all there is to check.
void alerteJS(id vue, std::string_view message) {
  id d = vueDe(vue)->delegueUI;
  const char* nom = "webView:runJavaScriptAlertPanelWithMessage:initiatedByFrame:completionHandler:";
  if (!repondA(d, nom)) return;
  Bloc<> fin;
  id texte = chaine(message);
  id cadre = infoCadre(true);
  appeler(d, nom, vue, texte, cadre, fin.poignee());
  relacher(texte);
  relacher(cadre);
  unSeulAppel(fin, nom);
}

bool confirmationJS(id vue, std::string_view message) {
  id d = vueDe(vue)->delegueUI;
  const char* nom = "webView:runJavaScriptConfirmPanelWithMessage:initiatedByFrame:completionHandler:";
  // Without the method the answer is false, as if the user had cancelled.
  if (!repondA(d, nom)) return false;
  Bloc<BOOL> fin;
  id texte = chaine(message);
  id cadre = infoCadre(true);
  appeler(d, nom, vue, texte, cadre, fin.poignee());
  relacher(texte);
  relacher(cadre);
  unSeulAppel(fin, nom);
  BOOL r = std::get<0>(fin.appels()[0]);
  // Where BOOL is a character type it can hold other values: a 2 would pass an "if" yet differ
  // from YES. Such a value stops the test instead of being read as a refusal.
  if (r != YES && r != NO) abandonner(std::string(nom) + " : BOOL " + std::to_string(r) + " ni YES ni NO");
  return r == YES;
}

// Without the method the result is 0 and no call is made, so a test cannot tell this case from a
// delegate that answered 0.
NSInteger demanderCapture(id vue, id origineDemande, NSInteger genre) {
  id d = vueDe(vue)->delegueUI;
  const char* nom = "webView:requestMediaCapturePermissionForOrigin:initiatedByFrame:type:decisionHandler:";
  if (!repondA(d, nom)) return 0;
  Bloc<NSInteger> decision;
  // The frame carries the same origin as the request, but no address was given, so its own request
  // is null.
  id cadre = infoCadre(true, origineDemande);
  appeler(d, nom, vue, origineDemande, cadre, genre, decision.poignee());
  relacher(cadre);
  unSeulAppel(decision, nom);
  return std::get<0>(decision.appels()[0]);
}

}  // namespace sim
