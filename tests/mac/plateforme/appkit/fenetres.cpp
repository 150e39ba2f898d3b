// NSView et NSWindow : cadre, titre, contenu, visibilité et fermeture.
#include <map>

#include "tests/mac/plateforme/appkit/interne_appkit.h"

namespace sim {
namespace {

// Simulates NSView and NSWindow with C++ objects and binds their functions to Objective-C
// selectors in enregistrerFenetres. One state shared by the process holds the list of windows, the
// key window and the frames saved by name; a window enters the list when initialised and leaves it
// in its destructor. Views form a tree where the parent retains its children, while the links back
// to the parent and the window are bare pointers that detacher and rattacherFenetre must keep up
// to date. Closing ends in fermer, whether it comes from close, performClose: or the test's own
// fermerFenetre.
struct EtatFenetres {
  // Les fenêtres qui existent, sans les retenir : NSApp.windows ne fait pas vivre une
  // fenêtre que son propriétaire a rendue.
  std::vector<id> toutes;
  // Not retained: the Fenetre destructor resets it when the key window is destroyed.
  id cle = nullptr;
  // Filled by cadreSauve and read by setFrameAutosaveName; entries last until remettreFenetres.
  std::map<std::string, CGRect> cadresSauves;
};

EtatFenetres& etatF() {
  // Allocated once and not deleted, so a window destroyed late, even at process exit, still finds
  // the list its destructor has to edit.
  static EtatFenetres* e = new EtatFenetres;
  return *e;
}

// ---- NSView
id initWithFrame(id self, SEL, CGRect cadre) {
  comme<Vue>(self)->cadre = cadre;
  return self;
}
void setAutoresizingMask(id self, SEL, NSUInteger masque) { comme<Vue>(self)->masqueRedimensionnement = masque; }
NSUInteger autoresizingMask(id self, SEL) { return comme<Vue>(self)->masqueRedimensionnement; }
id vueWindow(id self, SEL) { return comme<Vue>(self)->fenetre; }
// https://developer.apple.com/documentation/appkit/nsview/frame
void setFrame(id self, SEL, CGRect cadre) { comme<Vue>(self)->cadre = cadre; }
// https://developer.apple.com/documentation/appkit/nsview/addsubview(_:)
void rattacherFenetre(id vue, id fenetre) {
  // A plain static_cast: the callers have already passed the root view through comme<Vue>.
  auto* v = static_cast<Vue*>(vue);
  v->fenetre = fenetre;
  // The whole subtree receives the same window, so a view answers window from its own field
  // without climbing to the root.
  for (auto& sv : v->sousVues) rattacherFenetre(sv.get(), fenetre);
}
void detacher(id vue) {
  auto* v = comme<Vue>(vue);
  // Without a parent there is nothing to undo. A content view set by setContentView gets no
  // superVue there, so removeFromSuperview does not take it out of its window.
  if (!v->superVue) return;
  // The parent's reference may be the last one; without this guard the erase below could destroy
  // the view while the following lines still use it.
  Ref garde(vue);
  auto& freres = static_cast<Vue*>(v->superVue)->sousVues;
  // Erasing the entry also drops the reference the parent held.
  std::erase_if(freres, [&](const Ref& r) { return r.get() == vue; });
  v->superVue = nullptr;
  retirerContraintesDe(vue);
  rattacherFenetre(vue, nullptr);
}
// Adding a view means moving it: it leaves its old parent first, so it is in one list of children
// at a time. Adding it again to the same parent puts it last: with [A, B], adding A gives [B, A].
void addSubview(id self, SEL, id sousVue) {
  if (!sousVue) abandonner("-[NSView addSubview:] : nil");
  // Called for its check alone, before anything is changed; the result is dropped and the casts
  // below rely on it.
  comme<Vue>(sousVue);
  // Keeps the view alive between the loss of the old parent's reference and the new one taken by
  // emplace_back.
  Ref garde(sousVue);
  detacher(sousVue);
  comme<Vue>(self)->sousVues.emplace_back(sousVue);  // retenue par sa super-vue
  static_cast<Vue*>(sousVue)->superVue = self;
  // Comes after detacher, which has just cleared the window of the subtree. If the new parent is
  // in no window, the value passed on is null.
  rattacherFenetre(sousVue, comme<Vue>(self)->fenetre);
}
// https://developer.apple.com/documentation/appkit/nsview/removefromsuperview()
void removeFromSuperview(id self, SEL) { detacher(self); }
id superview(id self, SEL) { return comme<Vue>(self)->superVue; }
// https://developer.apple.com/documentation/appkit/nsview/translatesautoresizingmaskintoconstraints
void setTranslatesAutoresizingMask(id self, SEL, BOOL oui) { comme<Vue>(self)->contraintesDuMasque = oui; }

// ---- NSWindow
id initWithContentRect(id self, SEL, CGRect contenu, NSUInteger style, NSUInteger stockage, BOOL differee) {
  auto* f = comme<Fenetre>(self);
  f->contenu = contenu;
  f->style = style;
  f->stockage = stockage;
  f->differee = differee;
  // The window is listed here, not at allocation, so one that was never initialised is absent from
  // fenetres().
  inscrireFenetre(self);
  return self;
}
void setReleasedWhenClosed(id self, SEL, BOOL oui) { comme<Fenetre>(self)->libereeALaFermeture = oui; }
void setTitle(id self, SEL, id titre) {
  // Le vrai refuse nil (exception).
  if (!titre) abandonner("-[NSWindow setTitle:] : nil");
  comme<Fenetre>(self)->titre = comme<Chaine>(titre)->octets;
}
id title(id self, SEL) { return autoliberer(chaine(comme<Fenetre>(self)->titre)); }
void setMinSize(id self, SEL, CGSize taille) { comme<Fenetre>(self)->tailleMin = taille; }
// Only a flag: no position is computed. A saved frame restored by setFrameAutosaveName clears it
// again, so the last of the two calls decides.
void center(id self, SEL) { comme<Fenetre>(self)->centree = true; }
BOOL setFrameAutosaveName(id self, SEL, id nom) {
  auto* f = comme<Fenetre>(self);
  f->nomAutosave = nom ? comme<Chaine>(nom)->octets : std::string();
  auto& sauves = etatF().cadresSauves;
  // The lookup happens once, when the name is given. A saved frame replaces the content rectangle
  // and cancels an earlier center; with no saved frame both stay as they were, and the answer is
  // YES in either case.
  if (auto trouve = sauves.find(f->nomAutosave); trouve != sauves.end()) {
    f->contenu = trouve->second;
    f->centree = false;
  }
  return YES;
}
void setContentView(id self, SEL, id vue) {
  auto* f = comme<Fenetre>(self);
  if (vue) comme<Vue>(vue);
  // Holds the new view through the swap, during which the old content view is released.
  Ref garde(vue);
  // The old tree must forget the window before it is let go, as it may live on elsewhere. If the
  // same view is set again, its window is cleared here and put back by the last line.
  if (f->vueContenu) rattacherFenetre(f->vueContenu.get(), nullptr);
  f->vueContenu = vue;
  // With nil, the window is simply left without content.
  if (vue) rattacherFenetre(vue, self);
}
// https://developer.apple.com/documentation/appkit/nsview/ishidden : une vue cachée n’est pas
// dessinée et ne prend pas le clavier.
void setVueCachee(id self, SEL, BOOL oui) { comme<Vue>(self)->cachee = oui; }
BOOL isVueCachee(id self, SEL) { return comme<Vue>(self)->cachee ? YES : NO; }

// ---- La boucle des vues au clavier
// https://developer.apple.com/documentation/appkit/nsview/nextkeyview
// « You can assign a view to this property to make that view the next view in the loop » ; la
// vue suivante a alors celle-ci pour précédente (previousKeyView, en lecture seule).
void setNextKeyView(id self, SEL, id suivante) {
  auto* v = comme<Vue>(self);
  if (suivante) comme<Vue>(suivante);
  // The old successor forgets this view only if it still names it. With A→C and then B→C, C's
  // previous view is B; a later A→D must not wipe that link.
  if (v->suivante && static_cast<Vue*>(v->suivante)->precedente == self) static_cast<Vue*>(v->suivante)->precedente = nullptr;
  v->suivante = suivante;
  if (suivante) static_cast<Vue*>(suivante)->precedente = self;
}
id nextKeyView(id self, SEL) { return comme<Vue>(self)->suivante; }
// https://developer.apple.com/documentation/appkit/nsview/previouskeyview
id previousKeyView(id self, SEL) { return comme<Vue>(self)->precedente; }

// Ce qui peut prendre le clavier ici : un bouton (l’accès complet au clavier du système
// ouvert) et la vue web ; « AppKit ignores hidden views » — ici, celles d’un accessoire caché.
bool valideAuClavier(id vue) {
  // Looks at the view's own hidden flag and at title bar accessories, before looking at its class.
  if (static_cast<Vue*>(vue)->cachee || dansAccessoireCache(vue)) return false;
  // Looked up by name because the class may not be registered; it is then null and only buttons
  // qualify.
  Class web = objc_getClass("WKWebView");
  return estSorteDe(vue, classeInterne("NSButton")) || (web && estSorteDe(vue, web));
}
// Follows the links in one direction until a view can take the keyboard; the starting view itself
// is never the answer. With buttons A→B→C and B hidden, going forward from A gives C, and going
// back from C gives A.
id valideDansLaBoucle(id depart, bool avant) {
  id v = depart;
  // The bound catches a loop that does not come back to the start: in A→B→C→B, a walk from A never
  // meets A again. If neither B nor C is valid, it aborts after 1000 steps instead of hanging.
  for (int tour = 0; tour < 1000; ++tour) {
    v = avant ? static_cast<Vue*>(v)->suivante : static_cast<Vue*>(v)->precedente;
    // Either the chain ends or a full turn found nothing: both give null.
    if (!v || v == depart) return nullptr;
    if (valideAuClavier(v)) return v;
  }
  abandonner("boucle des vues au clavier sans fin");
}
// https://developer.apple.com/documentation/appkit/nsview/nextvalidkeyview
id nextValidKeyView(id self, SEL) { return valideDansLaBoucle(comme<Vue>(self), true); }
// https://developer.apple.com/documentation/appkit/nsview/previousvalidkeyview
id previousValidKeyView(id self, SEL) { return valideDansLaBoucle(comme<Vue>(self), false); }

// https://developer.apple.com/documentation/appkit/nswindow/selectkeyview(following:) : le
// nextValidKeyView de la vue, s’il y en a un, devient premier répondeur ; (preceding:) de même.
void selectKeyViewFollowingView(id self, SEL, id vue) {
  // When no valid view is found, the first responder stays as it is.
  if (id v = valideDansLaBoucle(comme<Vue>(vue), true)) comme<Fenetre>(self)->premierRepondeur = v;
}
void selectKeyViewPrecedingView(id self, SEL, id vue) {
  if (id v = valideDansLaBoucle(comme<Vue>(vue), false)) comme<Fenetre>(self)->premierRepondeur = v;
}
// https://developer.apple.com/documentation/appkit/nswindow/selectnextkeyview(_:) : depuis le
// premier répondeur, ce que Tab demande à la fenêtre ; selectpreviouskeyview(_:), Maj+Tab.
void selectNextKeyView(id self, SEL, id) {
  id r = comme<Fenetre>(self)->premierRepondeur;
  // A first responder that is absent or is not a view has no place in the loop, so the request
  // does nothing. The selector passed is null because the function called ignores it.
  if (r && estSorteDe(r, classeInterne("NSView"))) selectKeyViewFollowingView(self, nullptr, r);
}
void selectPreviousKeyView(id self, SEL, id) {
  id r = comme<Fenetre>(self)->premierRepondeur;
  if (r && estSorteDe(r, classeInterne("NSView"))) selectKeyViewPrecedingView(self, nullptr, r);
}

// https://developer.apple.com/documentation/appkit/nswindow/makefirstresponder(_:)
BOOL makeFirstResponder(id self, SEL, id repondeur) {
  // The responder is neither asked to accept nor the old one to resign, hence the constant YES.
  // Nil is accepted too: firstResponder then answers the window itself.
  comme<Fenetre>(self)->premierRepondeur = repondeur;
  return YES;
}
id firstResponder(id self, SEL) {
  auto* f = comme<Fenetre>(self);
  return f->premierRepondeur ? f->premierRepondeur : self;
}
// https://developer.apple.com/documentation/appkit/nswindow/delegate
void setWindowDelegate(id self, SEL, id d) { comme<Fenetre>(self)->delegue = d; }
id windowDelegate(id self, SEL) { return comme<Fenetre>(self)->delegue; }
id contentView(id self, SEL) { return comme<Fenetre>(self)->vueContenu.get(); }
void makeKeyAndOrderFront(id self, SEL, id) {
  auto* f = comme<Fenetre>(self);
  // Reopening must clear this flag, otherwise fermer would return at once the next time and the
  // delegate would not be told.
  if (f->fermee) f->fermee = false;
  f->visible = true;
  rendreCle(self);
}
BOOL isVisible(id self, SEL) { return comme<Fenetre>(self)->visible ? YES : NO; }

void fermer(id self) {
  auto* f = comme<Fenetre>(self);
  // A second close does nothing. As the flag is set before the delegate is called, this also stops
  // a delegate that calls close again from windowWillClose:.
  if (f->fermee) return;
  // Tenue le temps de la fermeture, comme AppKit tient ce qu’il manipule.
  Ref garde(self);
  f->fermee = true;
  // https://developer.apple.com/documentation/appkit/nswindow/close() : la notification
  // NSWindowWillCloseNotification part avant que la fenêtre ne quitte l’écran.
  if (f->delegue && chercherMethode(f->delegue->isa, selecteur("windowWillClose:"))) {
    ReserveLocale reserve;
    rappeler<void>(f->delegue, "windowWillClose:", notification("NSWindowWillCloseNotification", self));
  }
  // Must come before the search below, which would otherwise be able to choose the closing window
  // again.
  f->visible = false;
  // The key moves only if the window that closes held it.
  if (etatF().cle == self) {
    etatF().cle = nullptr;
    // Goes from the newest window to the oldest in order of creation, not of last use. With [A, B,
    // C], C closing and B not visible, A becomes key; with no visible window, no key window
    // remains.
    for (auto it = etatF().toutes.rbegin(); it != etatF().toutes.rend(); ++it)
      if (static_cast<Fenetre*>(*it)->visible) {
        rendreCle(*it);
        break;
      }
  }
  // AppKit la libère : la référence de son créateur s’en va avec, et un message
  // ultérieur arrête tout, comme sur un Mac.
  if (f->libereeALaFermeture) relacher(self);
  // The guard still holds the window here, so it is still in the list, though no longer visible;
  // if the release above gave up the last other reference, it is destroyed only on return.
  apresFermeture();
}
void close(id self, SEL) { fermer(self); }
// https://developer.apple.com/documentation/appkit/nswindow/performclose(_:) : comme un clic
// sur la case, le délégué peut refuser par windowShouldClose:.
void performClose(id self, SEL, id) {
  auto* f = comme<Fenetre>(self);
  // A delegate without this method counts as consent.
  if (f->delegue && chercherMethode(f->delegue->isa, selecteur("windowShouldClose:"))) {
    Ref garde(self);
    // A refusal leaves here before fermer, so the window stays open and windowWillClose: is not
    // sent.
    if (!rappeler<BOOL>(f->delegue, "windowShouldClose:", self)) return;
  }
  fermer(self);
}
// One empty body for performMiniaturize:, performZoom: and toggleFullScreen:, so that the window
// answers these selectors without any change of state.
void actionFenetre(id, SEL, id) {}
BOOL isKeyWindow(id self, SEL) { return comme<Fenetre>(self)->cle ? YES : NO; }

// ---- NSAccessibility, que NSView adopte : ce que VoiceOver lit d’une vue.
// https://developer.apple.com/documentation/appkit/nsaccessibilityprotocol/setaccessibilitylabel(_:)
void setAccessibilityLabel(id self, SEL, id etiquette) {
  // The label is optional: nil removes it, and accessibilityLabel then answers nil, which differs
  // from a label set to an empty string.
  auto* v = comme<Vue>(self);
  if (etiquette)
    v->etiquetteAccessible = comme<Chaine>(etiquette)->octets;
  else
    v->etiquetteAccessible.reset();
}
id accessibilityLabel(id self, SEL) {
  auto* v = comme<Vue>(self);
  return v->etiquetteAccessible ? autoliberer(chaine(*v->etiquetteAccessible)) : nullptr;
}
// https://developer.apple.com/documentation/appkit/nsaccessibilityprotocol/setaccessibilityelement(_:)
void setAccessibilityElement(id self, SEL, BOOL oui) { comme<Vue>(self)->elementAccessible = oui == YES; }
BOOL isAccessibilityElement(id self, SEL) { return comme<Vue>(self)->elementAccessible ? YES : NO; }

std::string decrireFenetre(id self) {
  auto* f = static_cast<Fenetre*>(self);
  return "<NSWindow#" + std::to_string(f->numero) + " " + chaineCitee(f->titre) + ">";
}

}  // namespace

// Stores the bare pointer without retaining it or looking for a duplicate.
void inscrireFenetre(id fenetre) { etatF().toutes.push_back(fenetre); }

Vue::~Vue() {
  // A neighbour is touched only if its link still comes back here, since setNextKeyView may have
  // given it to another view. The neighbours are not joined together: in A→B→C, destroying B
  // leaves A with no next view.
  if (suivante && static_cast<Vue*>(suivante)->precedente == this) static_cast<Vue*>(suivante)->precedente = nullptr;
  if (precedente && static_cast<Vue*>(precedente)->suivante == this) static_cast<Vue*>(precedente)->suivante = nullptr;
}

Fenetre::~Fenetre() {
  // Required because the list does not retain: an entry left behind would point to a destroyed
  // window.
  std::erase(etatF().toutes, static_cast<id>(this));
  // Unlike fermer, this gives the key to no other window.
  if (etatF().cle == this) etatF().cle = nullptr;
}

// The argument must not be null, as it is written to without a test.
void rendreCle(id fenetre) {
  // The old flag is cleared before the new one is set; in the other order, a window that is
  // already key would end up with false.
  if (id ancienne = etatF().cle) static_cast<Fenetre*>(ancienne)->cle = false;
  etatF().cle = fenetre;
  static_cast<Fenetre*>(fenetre)->cle = true;
}

void enregistrerFenetres() {
  // The program sees the selector text, not the C++ name: setVueCachee answers setHidden:, and
  // vueWindow answers window.
  Classe<Vue>("NSView", "NSResponder")
      .filPrincipal()
      .instance<&initWithFrame>("initWithFrame:")
      .instance<&setAutoresizingMask>("setAutoresizingMask:")
      .instance<&autoresizingMask>("autoresizingMask")
      .instance<&vueWindow>("window")
      .instance<&setFrame>("setFrame:")
      .instance<&addSubview>("addSubview:")
      .instance<&removeFromSuperview>("removeFromSuperview")
      .instance<&superview>("superview")
      .instance<&setTranslatesAutoresizingMask>("setTranslatesAutoresizingMaskIntoConstraints:")
      .instance<&setVueCachee>("setHidden:")
      .instance<&isVueCachee>("isHidden")
      .instance<&setNextKeyView>("setNextKeyView:")
      .instance<&nextKeyView>("nextKeyView")
      .instance<&previousKeyView>("previousKeyView")
      .instance<&nextValidKeyView>("nextValidKeyView")
      .instance<&previousValidKeyView>("previousValidKeyView")
      .protocole("NSAccessibility")
      .instance<&setAccessibilityLabel>("setAccessibilityLabel:")
      .instance<&accessibilityLabel>("accessibilityLabel")
      .instance<&setAccessibilityElement>("setAccessibilityElement:")
      .instance<&isAccessibilityElement>("isAccessibilityElement")
      .enregistrer();
  Classe<Fenetre>("NSWindow", "NSResponder")
      .filPrincipal()
      .decrire(&decrireFenetre)
      .instance<&initWithContentRect>("initWithContentRect:styleMask:backing:defer:")
      .instance<&setReleasedWhenClosed>("setReleasedWhenClosed:")
      .instance<&setTitle>("setTitle:")
      .instance<&title>("title")
      .instance<&setMinSize>("setMinSize:")
      .instance<&center>("center")
      .instance<&setFrameAutosaveName>("setFrameAutosaveName:")
      .instance<&setContentView>("setContentView:")
      .instance<&contentView>("contentView")
      .instance<&makeKeyAndOrderFront>("makeKeyAndOrderFront:")
      .instance<&isVisible>("isVisible")
      .instance<&isKeyWindow>("isKeyWindow")
      .instance<&makeFirstResponder>("makeFirstResponder:")
      .instance<&selectNextKeyView>("selectNextKeyView:")
      .instance<&selectPreviousKeyView>("selectPreviousKeyView:")
      .instance<&selectKeyViewFollowingView>("selectKeyViewFollowingView:")
      .instance<&selectKeyViewPrecedingView>("selectKeyViewPrecedingView:")
      .instance<&firstResponder>("firstResponder")
      .instance<&setWindowDelegate>("setDelegate:")
      .instance<&windowDelegate>("delegate")
      .instance<&close>("close")
      .instance<&performClose>("performClose:")
      .instance<&actionFenetre>("performMiniaturize:")
      .instance<&actionFenetre>("performZoom:")
      .instance<&actionFenetre>("toggleFullScreen:")
      .enregistrer();
}

// Les fenêtres d’un test précédent ne comptent plus (dernière fenêtre fermée, clé).
void remettreFenetres() {
  etatF().cadresSauves.clear();
  // The flag lives in the window, which may outlive the test, so it is cleared while the pointer
  // is still known.
  if (id cle = etatF().cle) static_cast<Fenetre*>(cle)->cle = false;
  etatF().cle = nullptr;
  // Forgets the windows without closing or releasing them; those that survive are no longer
  // candidates when fermer looks for a new key window.
  etatF().toutes.clear();
}

// Gives a copy, so a caller can close windows while going through it even though their destructors
// edit the real list. The copy retains nothing.
std::vector<id> fenetres() {
  std::vector<id> liste;
  for (id f : etatF().toutes) liste.push_back(f);
  return liste;
}

id fenetreCle() { return etatF().cle; }

// To be called before the program sends setFrameAutosaveName:, since a window already named is not
// moved. A second frame under the same name replaces the first.
void cadreSauve(std::string nom, CGRect cadre) { etatF().cadresSauves[std::move(nom)] = cadre; }

// Closes like close, not like performClose:, so windowShouldClose: is not asked.
void fermerFenetre(id fenetre) {
  if (!estFilPrincipal()) abandonner("fermerFenetre hors du fil principal");
  fermer(fenetre);
}

}  // namespace sim
