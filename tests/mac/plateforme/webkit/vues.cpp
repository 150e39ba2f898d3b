// WKWebView et sa configuration : scripts, gestionnaires, préférences, chargements, zoom.
#include "tests/mac/plateforme/webkit/webkit.h"

namespace sim {
namespace {

// Nil and an empty string both end up as empty text, so a setter that uses this cannot tell them
// apart afterwards.
std::string texteOuVide(id chaine) { return chaine ? comme<Chaine>(chaine)->octets : std::string(); }

// ---- WKWebViewConfiguration : son contrôleur et ses préférences existent dès qu’on les
// demande (la classe ne déclare pas d’init à elle : c’est celui de NSObject).
void completer(Configuration* c) {
  // Each field is tested on its own and created at most once, so this can be called from every
  // entry point and later calls return the same objects.
  if (!c->controleur) {
    c->controleur = allouerInstance(classeInterne("WKUserContentController"));
    // The allocation came with a reference and the Ref took another; dropping the first leaves the
    // configuration as the only owner.
    relacher(c->controleur.get());
  }
  if (!c->preferences) {
    c->preferences = allouerInstance(classeInterne("WKPreferences"));
    relacher(c->preferences.get());
  }
}
// https://developer.apple.com/documentation/webkit/wkwebviewconfiguration/usercontentcontroller
id userContentController(id self, SEL) {
  auto* c = comme<Configuration>(self);
  completer(c);
  return c->controleur.get();
}
// https://developer.apple.com/documentation/webkit/wkwebviewconfiguration/preferences
id preferences(id self, SEL) {
  auto* c = comme<Configuration>(self);
  completer(c);
  return c->preferences.get();
}
// Passing nil clears the name. The getter then returns an empty string, not nil, as it does when
// no name was ever set.
void setApplicationNameForUserAgent(id self, SEL, id nom) {
  comme<Configuration>(self)->nomApplication = texteOuVide(nom);
}
id applicationNameForUserAgent(id self, SEL) {
  return autoliberer(chaine(comme<Configuration>(self)->nomApplication));
}

// ---- WKUserContentController
void addUserScript(id self, SEL, id script) {
  if (!script) abandonner("-[WKUserContentController addUserScript:] : nil");
  // The result is unused: the call is there for the check on the object's class, before it joins
  // the list.
  comme<ScriptUtilisateur>(script);
  // Scripts stay in the order they were added, and the same script added twice appears twice.
  comme<ControleurContenu>(self)->scripts.emplace_back(script);
}
void addScriptMessageHandler(id self, SEL, id gestionnaire, id nom) {
  if (!gestionnaire || !nom) abandonner("-[WKUserContentController addScriptMessageHandler:name:] : nil");
  auto* c = comme<ControleurContenu>(self);
  const std::string n = comme<Chaine>(nom)->octets;
  // Le vrai lève une exception pour un nom déjà pris.
  for (auto& [existant, _] : c->gestionnaires)
    if (existant == n) abandonner("addScriptMessageHandler:name: : « " + n + " » est déjà pris");
  // The Ref keeps the handler alive as long as the controller, which the views made from the same
  // configuration share. A handler that in turn holds its view therefore forms a cycle.
  c->gestionnaires.emplace_back(n, Ref(gestionnaire));
}

// ---- WKUserScript
id initWithSource(id self, SEL, id source, NSInteger moment, BOOL principalSeul) {
  // A nil source stops the test. The injection time is stored as received, without a range check.
  if (!source) abandonner("-[WKUserScript initWithSource:…] : nil");
  auto* s = comme<ScriptUtilisateur>(self);
  s->source = comme<Chaine>(source)->octets;
  s->moment = moment;
  s->cadrePrincipalSeul = principalSeul;
  return self;
}
id scriptSource(id self, SEL) { return autoliberer(chaine(comme<ScriptUtilisateur>(self)->source)); }

// ---- WKPreferences
void setJavaScriptCanOpenWindowsAutomatically(id self, SEL, BOOL oui) {
  comme<Preferences>(self)->fenetresAutomatiques = oui;
}
void setElementFullscreenEnabled(id self, SEL, BOOL oui) { comme<Preferences>(self)->pleinEcranElement = oui; }

// ---- WKWebView
id initWithFrameConfiguration(id self, SEL, CGRect cadre, id configuration) {
  // Keeps a copy of the configuration in the view and returns the same self. The frame and the
  // copy are all it sets; delegates, zoom and history keep their initial values.
  if (!configuration) abandonner("-[WKWebView initWithFrame:configuration:] : configuration nil");
  auto* v = comme<VueWeb>(self);
  auto* source = comme<Configuration>(configuration);
  // The source has to be completed before it is copied. Otherwise the copy would hold a null
  // controller and create its own later, and handlers added through the caller's configuration
  // would never reach the view.
  completer(source);
  // La vue garde une copie : ce qu’on change ensuite dans la configuration ne la touche
  // plus, sauf le contrôleur et les préférences, partagés.
  auto* copie = static_cast<Configuration*>(allouerInstance(source->isa));
  copie->controleur = source->controleur;
  copie->preferences = source->preferences;
  // The name is copied as text, so setting it on the original configuration after this point has
  // no effect on the view.
  copie->nomApplication = source->nomApplication;
  v->configuration = copie;
  relacher(copie);
  v->cadre = cadre;
  return self;
}
// Returns the view's stored copy, not the object given to init, so comparing the two pointers
// fails even for a correct view. creerVue compares controllers for that reason.
id configuration(id self, SEL) { return comme<VueWeb>(self)->configuration.get(); }
void setNavigationDelegate(id self, SEL, id d) { comme<VueWeb>(self)->delegueNavigation = d; }
id navigationDelegate(id self, SEL) { return comme<VueWeb>(self)->delegueNavigation; }
void setUIDelegate(id self, SEL, id d) { comme<VueWeb>(self)->delegueUI = d; }
id UIDelegate(id self, SEL) { return comme<VueWeb>(self)->delegueUI; }
void setAllowsBackForwardNavigationGestures(id self, SEL, BOOL oui) { comme<VueWeb>(self)->gestes = oui; }

// Autoreleased, as a method that returns a navigation must do: the caller may ignore the result
// without leaking it.
id nouvelleNavigation() { return autoliberer(allouerInstance(classeInterne("WKNavigation"))); }

// Loading only records the content and the base address. No delegate method is called from here;
// the test triggers the decision, commit and end itself. A nil base becomes an empty string, which
// noterChargement turns into about:blank.
id loadHTMLString(id self, SEL, id html, id base) {
  if (!html) abandonner("-[WKWebView loadHTMLString:baseURL:] : nil");
  noterChargement(self, {true, comme<Chaine>(html)->octets, base ? comme<Url>(base)->texte : std::string()});
  return nouvelleNavigation();
}
id loadRequest(id self, SEL, id requete) {
  if (!requete) abandonner("-[WKWebView loadRequest:] : nil");
  // A request without a URL is accepted and recorded with an empty address, which still makes a
  // history entry.
  id u = comme<Requete>(requete)->url.get();
  noterChargement(self, {false, u ? comme<Url>(u)->texte : std::string(), {}});
  return nouvelleNavigation();
}
// The script is not run: its text is appended to the view's list, in call order, for the test to
// read.
void evaluateJavaScript(id self, SEL, id script, id gestionnaire) {
  if (!script) abandonner("-[WKWebView evaluateJavaScript:completionHandler:] : nil");
  if (gestionnaire) abandonner("evaluateJavaScript: avec un gestionnaire de fin : pas encore simulé");
  comme<VueWeb>(self)->scripts.push_back(comme<Chaine>(script)->octets);
}
double pageZoom(id self, SEL) { return comme<VueWeb>(self)->zoom; }
void setPageZoom(id self, SEL, double z) { comme<VueWeb>(self)->zoom = z; }
id vueTitle(id self, SEL) { return autoliberer(chaine(comme<VueWeb>(self)->titre)); }
// Nil before the first load and whenever url() gives nothing for the address. The URL is built
// again at each call, so compare its text and not its pointer.
id vueURL(id self, SEL) {
  const std::string adresse = adresseDocument(self);
  id u = adresse.empty() ? nullptr : url(adresse);
  return u ? autoliberer(u) : nullptr;
}
// https://developer.apple.com/documentation/webkit/wkwebview/stoploading()
void stopLoading(id self, SEL) { ++comme<VueWeb>(self)->arrets; }
id printOperationWithPrintInfo(id self, SEL, id infos) {
  if (!infos) abandonner("-[WKWebView printOperationWithPrintInfo:] : nil");
  // Checks the object's class before the print operation is made from it.
  comme<InfosImpression>(infos);
  return nouvelleOperationImpression(self, infos);
}
// - (WKNavigation *)goBack : nil sans entrée précédente. Chaque chargement fait une entrée.
id goBack(id self, SEL) {
  auto* v = comme<VueWeb>(self);
  if (v->historique.empty() || v->courante == 0) return nullptr;
  --v->courante;
  ++v->retoursArriere;
  return nouvelleNavigation();
}
// https://developer.apple.com/documentation/webkit/wkwebview/backforwardlist
id backForwardList(id self, SEL) {
  auto* l = static_cast<ListeHistorique*>(allouerInstance(classeInterne("WKBackForwardList")));
  // The list holds the view, not a snapshot, so a list obtained earlier reflects later loads and
  // moves when backList is read.
  l->vue = Ref(self);
  return autoliberer(l);
}
// https://developer.apple.com/documentation/webkit/wkbackforwardlist/backlist : les entrées
// avant la courante, dans l’ordre où la vue les a visitées.
id backList(id self, SEL) {
  id vue = comme<ListeHistorique>(self)->vue.get();
  auto* v = comme<VueWeb>(vue);
  std::vector<id> entrees;
  // With entries a, b, c and position 2, this gives a and b; at position 0 or before any load it
  // gives nothing. Items are created anew at each call, so they are identified by view and rank,
  // not by pointer.
  for (std::size_t i = 0; i < v->courante && i < v->historique.size(); ++i) {
    auto* e = static_cast<EntreeHistorique*>(allouerInstance(classeInterne("WKBackForwardListItem")));
    e->vue = Ref(vue);
    e->rang = i;
    e->adresse = v->historique[i];
    entrees.push_back(autoliberer(e));
  }
  return tableau(entrees);
}
// https://developer.apple.com/documentation/webkit/wkbackforwardlistitem/url
id entreeURL(id self, SEL) {
  // Uses the address copied into the item, so the URL stays readable even if the entry has since
  // left the view's history.
  id u = url(comme<EntreeHistorique>(self)->adresse);
  return u ? autoliberer(u) : nullptr;
}
// https://developer.apple.com/documentation/webkit/wkwebview/go(to:) : l’entrée devient la
// courante ; une entrée d’une autre vue ou hors de l’historique ne mène nulle part.
id goToBackForwardListItem(id self, SEL, id entree) {
  if (!entree) abandonner("-[WKWebView goToBackForwardListItem:] : nil");
  auto* v = comme<VueWeb>(self);
  auto* e = comme<EntreeHistorique>(entree);
  // The rank is checked against the present history, which may have shrunk since the item was
  // made. If three entries were cut to two, an item of rank 2 is refused with nil and the position
  // does not move.
  if (e->vue.get() != self || e->rang >= v->historique.size()) return nullptr;
  v->courante = e->rang;
  ++v->allersA;
  return nouvelleNavigation();
}
// - (WKNavigation *)reload : recharge la page courante, sans nouvelle entrée d’historique.
// https://developer.apple.com/documentation/webkit/wkwebview/reload()
id reload(id self, SEL) {
  // Only the counter changes: neither the history nor the list of loads gets an entry, so tests
  // must look at rechargements to see a reload.
  ++comme<VueWeb>(self)->rechargements;
  return nouvelleNavigation();
}
// Les actions que la page de WKWebView déclare (reload:, goBack:, goForward:) : leur effet
// est l’entrée au journal. Les actions d’édition (undo:, cut:, paste:…) n’y sont pas : la
// documentation ne les donne à aucune classe de la chaîne des répondeurs d’une fenêtre
// (cut:, copy:, paste: et selectAll: sont à NSText, pasteAsPlainText: à NSTextView), et
// ixo-verifier dit sur un Mac qui les reçoit.
void actionVue(id, SEL, id) {}

// The number tells views apart in descriptions, where the class name alone would be the same for
// all of them.
std::string decrireVue(id self) { return "<WKWebView#" + std::to_string(static_cast<VueWeb*>(self)->numero) + ">"; }
// Shows the injection time as a number and adds a word for main-frame scripts: time 0 limited to
// the main frame gives "<WKUserScript 0 principal>".
std::string decrireScript(id self) {
  auto* s = static_cast<ScriptUtilisateur*>(self);
  return "<WKUserScript " + std::to_string(s->moment) + (s->cadrePrincipalSeul ? " principal" : "") + ">";
}

}  // namespace

// Empty before the first load. Otherwise the position must lie inside the history, which
// noterChargement, goBack and goToBackForwardListItem: all maintain.
std::string adresseDocument(id vue) {
  auto* v = comme<VueWeb>(vue);
  return v->historique.empty() ? std::string() : v->historique[v->courante];
}

void noterChargement(id vue, Chargement c) {
  auto* v = comme<VueWeb>(vue);
  // Le HTML sans base est à about:blank.
  std::string adresse = c.html ? (c.base.empty() ? "about:blank" : c.base) : c.contenu;
  // A new load drops the entries after the current one: with a, b, c at position 0, loading d
  // leaves a, d at position 1. The test for an empty history matters, since resizing to position +
  // 1 would then create a blank first entry.
  if (!v->historique.empty()) v->historique.resize(v->courante + 1);
  v->historique.push_back(std::move(adresse));
  v->courante = v->historique.size() - 1;
  // Moved last, because the address above is worked out from the fields of c. This list only
  // grows, so it keeps loads whose history entries have been dropped.
  v->chargements.push_back(std::move(c));
}

void enregistrerVues() {
  Classe<Configuration>("WKWebViewConfiguration", "NSObject")
      .filPrincipal()
      .instance<&userContentController>("userContentController")
      .instance<&preferences>("preferences")
      .instance<&setApplicationNameForUserAgent>("setApplicationNameForUserAgent:")
      .instance<&applicationNameForUserAgent>("applicationNameForUserAgent")
      .enregistrer();
  Classe<ControleurContenu>("WKUserContentController", "NSObject")
      .filPrincipal()
      .instance<&addUserScript>("addUserScript:")
      .instance<&addScriptMessageHandler>("addScriptMessageHandler:name:")
      .enregistrer();
  Classe<ScriptUtilisateur>("WKUserScript", "NSObject")
      .filPrincipal()
      .decrire(&decrireScript)
      .instance<&initWithSource>("initWithSource:injectionTime:forMainFrameOnly:")
      .instance<&scriptSource>("source")
      .enregistrer();
  Classe<Preferences>("WKPreferences", "NSObject")
      .filPrincipal()
      .instance<&setJavaScriptCanOpenWindowsAutomatically>("setJavaScriptCanOpenWindowsAutomatically:")
      .instance<&setElementFullscreenEnabled>("setElementFullscreenEnabled:")
      .enregistrer();
  // No state and no method of its own: a navigation serves only as an object to return or to pass
  // to a delegate.
  Classe<>("WKNavigation", "NSObject").enregistrer();
  Classe<ListeHistorique>("WKBackForwardList", "NSObject").filPrincipal().instance<&backList>("backList").enregistrer();
  Classe<EntreeHistorique>("WKBackForwardListItem", "NSObject").filPrincipal().instance<&entreeURL>("URL").enregistrer();
  // The colon separates two sets of selectors. goBack and reload change the view's position or
  // counters, while goBack:, goForward: and reload: go to actionVue, which leaves the view's state
  // alone.
  Classe<VueWeb>("WKWebView", "NSView")
      .filPrincipal()
      .decrire(&decrireVue)
      .instance<&initWithFrameConfiguration>("initWithFrame:configuration:")
      .instance<&configuration>("configuration")
      .instance<&setNavigationDelegate>("setNavigationDelegate:")
      .instance<&navigationDelegate>("navigationDelegate")
      .instance<&setUIDelegate>("setUIDelegate:")
      .instance<&UIDelegate>("UIDelegate")
      .instance<&setAllowsBackForwardNavigationGestures>("setAllowsBackForwardNavigationGestures:")
      .instance<&loadHTMLString>("loadHTMLString:baseURL:")
      .instance<&loadRequest>("loadRequest:")
      .instance<&evaluateJavaScript>("evaluateJavaScript:completionHandler:")
      .instance<&pageZoom>("pageZoom")
      .instance<&setPageZoom>("setPageZoom:")
      .instance<&printOperationWithPrintInfo>("printOperationWithPrintInfo:")
      .instance<&stopLoading>("stopLoading")
      .instance<&vueTitle>("title")
      .instance<&vueURL>("URL")
      .instance<&actionVue>("reload:")
      .instance<&actionVue>("goBack:")
      .instance<&goBack>("goBack")
      .instance<&backForwardList>("backForwardList")
      .instance<&goToBackForwardListItem>("goToBackForwardListItem:")
      .instance<&reload>("reload")
      .instance<&actionVue>("goForward:")
      .enregistrer();
}

}  // namespace sim
