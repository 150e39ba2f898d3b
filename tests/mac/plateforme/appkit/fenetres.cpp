// NSView et NSWindow : cadre, titre, contenu, visibilité et fermeture.
#include <map>

#include "tests/mac/plateforme/appkit/interne_appkit.h"

namespace sim {
namespace {

// Keeps simulated windows in a list, in creation order, and moves the key status between them as
// they are shown and closed. initWithContentRect registers a window, makeKeyAndOrderFront shows it
// and calls rendreCle, and both the program's close and the test's fermerFenetre end in fermer.
// Frames that a test stores with cadreSauve are applied when the program sets the matching
// autosave name, so they must be stored first. remettreFenetres drops all of this state.
struct EtatFenetres {
  std::vector<Ref> toutes;  // AppKit garde ses fenêtres tant qu’elles existent
  // A pointer without a reference: it must be cleared before the window it names can go away.
  id cle = nullptr;
  std::map<std::string, CGRect> cadresSauves;
};

EtatFenetres& etatF() {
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

// ---- NSWindow
id initWithContentRect(id self, SEL, CGRect contenu, NSUInteger style, NSUInteger stockage, BOOL differee) {
  auto* f = comme<Fenetre>(self);
  f->contenu = contenu;
  f->style = style;
  f->stockage = stockage;
  f->differee = differee;
  // The list takes its own reference, on top of the creator's.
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
void center(id self, SEL) { comme<Fenetre>(self)->centree = true; }
// A saved frame replaces the content rectangle and cancels centring, so order matters: center
// called before this is undone by a saved frame, called after it stands. A nil name is treated as
// an empty one, and the answer is YES whether or not a frame was found.
BOOL setFrameAutosaveName(id self, SEL, id nom) {
  auto* f = comme<Fenetre>(self);
  f->nomAutosave = nom ? comme<Chaine>(nom)->octets : std::string();
  auto& sauves = etatF().cadresSauves;
  if (auto trouve = sauves.find(f->nomAutosave); trouve != sauves.end()) {
    f->contenu = trouve->second;
    f->centree = false;
  }
  return YES;
}
void setContentView(id self, SEL, id vue) {
  auto* f = comme<Fenetre>(self);
  // The old view's back pointer is cleared while the Ref still keeps that view alive; the
  // assignment below may free it. Setting the same view again also works, since its pointer is
  // restored last.
  if (f->vueContenu) static_cast<Vue*>(f->vueContenu.get())->fenetre = nullptr;
  f->vueContenu = vue;
  if (vue) comme<Vue>(vue)->fenetre = self;
}
id contentView(id self, SEL) { return comme<Fenetre>(self)->vueContenu.get(); }
void makeKeyAndOrderFront(id self, SEL, id) {
  auto* f = comme<Fenetre>(self);
  // A closed window can be shown again; without this, the next fermer would return at once.
  if (f->fermee) f->fermee = false;
  f->visible = true;
  rendreCle(self);
}
BOOL isVisible(id self, SEL) { return comme<Fenetre>(self)->visible ? YES : NO; }

void fermer(id self) {
  auto* f = comme<Fenetre>(self);
  // Closing twice has no further effect, so apresFermeture runs once per closing.
  if (f->fermee) return;
  f->fermee = true;
  // Must come before the search below, which would otherwise pick the closing window itself.
  f->visible = false;
  if (etatF().cle == self) {
    etatF().cle = nullptr;
    // The search starts from the newest window. With A, B and C created in that order, closing C
    // while B is hidden gives the key status to A.
    for (auto it = etatF().toutes.rbegin(); it != etatF().toutes.rend(); ++it)
      if (static_cast<Fenetre*>(it->get())->visible) {
        rendreCle(it->get());
        break;
      }
  }
  if (f->libereeALaFermeture) {
    // AppKit la libère : la référence de son créateur s’en va avec, et un message
    // ultérieur arrête tout, comme sur un Mac.
    auto& toutes = etatF().toutes;
    // The list's reference goes first, then the creator's. After that self and f may be dangling
    // and must not be used.
    for (auto it = toutes.begin(); it != toutes.end(); ++it)
      if (it->get() == self) {
        toutes.erase(it);
        break;
      }
    relacher(self);
  }
  // Comes last, when the list no longer holds a released window, and takes no argument because
  // that window may be gone.
  apresFermeture();
}
void close(id self, SEL) { fermer(self); }
// Same path as close: no delegate is asked for permission.
void performClose(id self, SEL, id) { fermer(self); }
// Shared by three selectors that the program may send but that change nothing here.
void actionFenetre(id, SEL, id) {}
BOOL isKeyWindow(id self, SEL) { return comme<Fenetre>(self)->cle ? YES : NO; }

std::string decrireFenetre(id self) {
  auto* f = static_cast<Fenetre*>(self);
  return "<NSWindow#" + std::to_string(f->numero) + " " + chaineCitee(f->titre) + ">";
}

}  // namespace

void inscrireFenetre(id fenetre) { etatF().toutes.emplace_back(fenetre); }

// The former holder loses its flag before the new one gets it, so giving the key to its current
// holder leaves the flag set.
void rendreCle(id fenetre) {
  if (id ancienne = etatF().cle) static_cast<Fenetre*>(ancienne)->cle = false;
  etatF().cle = fenetre;
  static_cast<Fenetre*>(fenetre)->cle = true;
}

void enregistrerFenetres() {
  Classe<Vue>("NSView", "NSResponder")
      .filPrincipal()
      .instance<&initWithFrame>("initWithFrame:")
      .instance<&setAutoresizingMask>("setAutoresizingMask:")
      .instance<&autoresizingMask>("autoresizingMask")
      .instance<&vueWindow>("window")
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
  // The flag is cleared while the list still holds the window; emptying the list may free it.
  if (id cle = etatF().cle) static_cast<Fenetre*>(cle)->cle = false;
  etatF().cle = nullptr;
  etatF().toutes.clear();
}

// In creation order, as plain pointers: they are valid only while the windows live.
std::vector<id> fenetres() {
  std::vector<id> liste;
  for (auto& f : etatF().toutes) liste.push_back(f.get());
  return liste;
}

id fenetreCle() { return etatF().cle; }

void cadreSauve(std::string nom, CGRect cadre) { etatF().cadresSauves[std::move(nom)] = cadre; }

void fermerFenetre(id fenetre) {
  if (!estFilPrincipal()) abandonner("fermerFenetre hors du fil principal");
  fermer(fenetre);
}

}  // namespace sim
