// NSTextFinder et ce que le conteneur de sa barre demande à AppKit : ancres et contraintes
// de mise en page. La barre elle-même est une vue ordinaire que le chercheur fabrique.
#include "tests/mac/plateforme/appkit/interne_appkit.h"
#include "tests/mac/plateforme/banc.h"

namespace sim {
namespace {

// NSLayoutAnchor : une vue et un de ses bords.
struct Ancre : ObjetSim {
  static constexpr const char* nomClasse = "NSLayoutAnchor";
  // Being a bare pointer, it can outlast the view it names, so code that reads the view itself
  // must first check vivant, as contraintesActives does.
  id vue = nullptr;  // non retenue
  std::string bord;
};
// Both anchors are held through Ref, so they live as long as the constraint even after the
// autoreleased handles given to the program are gone. setActive and retirerContraintesDe change
// the flag and the list in etatR() together.
struct Contrainte : ObjetSim {
  static constexpr const char* nomClasse = "NSLayoutConstraint";
  Ref premiere, seconde;
  bool active = false;
};

struct EtatRecherche {
  std::vector<Ref> chercheurs;
  std::vector<Ref> actives;  // une contrainte active est tenue par ses vues
  std::vector<std::uint64_t> liberees;
};
// Created on first use and never deleted, so no destructor releases these Refs while the process
// is exiting.
EtatRecherche& etatR() {
  static EtatRecherche* e = new EtatRecherche;
  return *e;
}

// Each call makes a new object, so asking twice for the same edge gives two distinct anchors;
// compare vue and bord, not pointers. The class passed in carries the axis, which
// constraintEqualToAnchor checks later.
id ancre(id vue, const char* bord, const char* classeAncre) {
  auto* a = static_cast<Ancre*>(allouerInstance(classeInterne(classeAncre)));
  a->vue = vue;
  a->bord = bord;
  return autoliberer(a);
}
// https://developer.apple.com/documentation/appkit/nsview/topanchor (et bottom, leading, trailing)
id topAnchor(id self, SEL) { return ancre(self, "haut", "NSLayoutYAxisAnchor"); }
id bottomAnchor(id self, SEL) { return ancre(self, "bas", "NSLayoutYAxisAnchor"); }
id leadingAnchor(id self, SEL) { return ancre(self, "début", "NSLayoutXAxisAnchor"); }
id trailingAnchor(id self, SEL) { return ancre(self, "fin", "NSLayoutXAxisAnchor"); }

// https://developer.apple.com/documentation/appkit/nslayoutanchor/constraint(equalto:)
id constraintEqualToAnchor(id self, SEL, id autre) {
  if (!autre) abandonner("-[NSLayoutAnchor constraintEqualToAnchor:] : nil");
  // The axis is judged by exact class: top against bottom passes, since both are
  // NSLayoutYAxisAnchor, while top against leading stops the test.
  if (comme<Ancre>(autre)->isa != self->isa)
    abandonner("constraintEqualToAnchor: : ancres d’axes différents");
  auto* c = static_cast<Contrainte*>(allouerInstance(classeInterne("NSLayoutConstraint")));
  c->premiere = self;
  c->seconde = autre;
  return autoliberer(c);
}
// https://developer.apple.com/documentation/appkit/nslayoutconstraint/isactive
void setActive(id self, SEL, BOOL oui) {
  auto* c = comme<Contrainte>(self);
  // Asking for the state already in force does nothing, so activating twice leaves a single entry
  // in the list.
  if ((oui == YES) == c->active) return;
  c->active = oui == YES;
  if (c->active) {
    auto* a = static_cast<Ancre*>(c->premiere.get());
    auto* b = static_cast<Ancre*>(c->seconde.get());
    // Le vrai lève une exception sans ancêtre commun : il faut deux vues d’une même hiérarchie.
    auto dansLaMeme = [](id x, id y) {
      // Each ancestor of x, x included, is compared with the whole chain of y. For a bar x inside
      // a container y, the first round (p = bar) finds nothing, then p = container matches q =
      // container at once. A null view on either side gives false.
      for (id p = x; p; p = static_cast<Vue*>(p)->superVue)
        for (id q = y; q; q = static_cast<Vue*>(q)->superVue)
          if (p == q) return true;
      return false;
    };
    if (!dansLaMeme(a->vue, b->vue)) abandonner("setActive: : vues sans ancêtre commun");
    // This Ref is what keeps an active constraint alive once the autorelease from
    // constraintEqualToAnchor has run.
    etatR().actives.emplace_back(self);
  } else {
    // Erasing the entry may drop the last reference to the constraint, so nothing after this point
    // may read c or self.
    std::erase_if(etatR().actives, [&](const Ref& r) { return r.get() == self; });
  }
}
BOOL isActive(id self, SEL) { return comme<Contrainte>(self)->active ? YES : NO; }

// ---- NSTextFinder
void noterChercheurInterne(id c) { etatR().chercheurs.emplace_back(c); }
id initChercheur(id self, SEL) {
  comme<Chercheur>(self);
  noterChercheurInterne(self);
  return self;
}
// https://developer.apple.com/documentation/appkit/nstextfinder/client
void setClient(id self, SEL, id client) { comme<Chercheur>(self)->client = client; }
id client(id self, SEL) { return comme<Chercheur>(self)->client; }
// https://developer.apple.com/documentation/appkit/nstextfinder/findbarcontainer
void setFindBarContainer(id self, SEL, id conteneur) { comme<Chercheur>(self)->conteneur = conteneur; }
id findBarContainer(id self, SEL) { return comme<Chercheur>(self)->conteneur; }
// https://developer.apple.com/documentation/appkit/nstextfinder/isincrementalsearchingenabled
void setIncrementalSearchingEnabled(id self, SEL, BOOL oui) { comme<Chercheur>(self)->incrementale = oui; }

constexpr NSInteger montrerBarre = 1;  // NSTextFinderActionShowFindInterface
// NSTextFinderActionNextMatch and NSTextFinderActionPreviousMatch: they need a client but no
// container, unlike showing and hiding the bar.
constexpr NSInteger suivant = 2, precedent = 3;
constexpr NSInteger cacherBarre = 11;  // NSTextFinderActionHideFindInterface

// https://developer.apple.com/documentation/appkit/nstextfinder/validateaction(_:)
BOOL validateAction(id self, SEL, NSInteger action) {
  auto* c = comme<Chercheur>(self);
  if (!c->client) return NO;
  // With a client but no container, action 1 gives NO while action 2 still gives YES; an action
  // outside the four constants gives NO.
  if (action == montrerBarre || action == cacherBarre) return c->conteneur ? YES : NO;
  return action == suivant || action == precedent ? YES : NO;
}

// https://developer.apple.com/documentation/appkit/nstextfinder/performaction(_:)
// La barre se montre par son conteneur : findBarView, puis findBarVisible.
void performAction(id self, SEL, NSInteger action) {
  auto* c = comme<Chercheur>(self);
  if (!c->client) abandonner("-[NSTextFinder performAction:] : sans client");
  // Noted before the container is looked at, so next, previous and requests made without a
  // container leave a trace even though nothing else happens for them.
  c->actions.push_back(action);
  if (!c->conteneur || (action != montrerBarre && action != cacherBarre)) return;
  if (action == montrerBarre) {
    // The container is asked first, so a bar is built only when it has none and a later show
    // reuses the one it kept.
    if (!envoyer<id>(c->conteneur, selecteur("findBarView"))) {
      id barre = allouerInstance(classeInterne("NSView"));
      static_cast<Vue*>(barre)->cadre = {{0, 0}, {480, 28}};
      VersProgramme vers;
      envoyer<void>(c->conteneur, selecteur("setFindBarView:"), barre);
      // Gives up the reference obtained at allocation: from here on the bar lives only if the
      // container kept it in setFindBarView:.
      relacher(barre);
    }
  }
  VersProgramme vers;
  // Hiding comes straight here: action 11 sends NO even to a container that was never given a bar.
  envoyer<void>(c->conteneur, selecteur("setFindBarVisible:"), action == montrerBarre ? BOOL{YES} : BOOL{NO});
}

// Describes the view through its unretained pointer, so the caller must have checked that the view
// is still alive.
std::string texteAncre(id a) {
  auto* x = static_cast<Ancre*>(a);
  return x->bord + " " + decrire(x->vue);
}

}  // namespace

void enregistrerRecherche() {
  declarerProtocole("NSTextFinderBarContainer");
  declarerProtocole("NSTextFinderClient");
  Categorie("NSView")
      .instance<&topAnchor>("topAnchor")
      .instance<&bottomAnchor>("bottomAnchor")
      .instance<&leadingAnchor>("leadingAnchor")
      .instance<&trailingAnchor>("trailingAnchor");
  // Registered before the two axis classes, which name it as their superclass and get
  // constraintEqualToAnchor: from it. All three use the Ancre layout, which the casts from Ref to
  // Ancre rely on.
  Classe<Ancre>("NSLayoutAnchor", "NSObject")
      .filPrincipal()
      .instance<&constraintEqualToAnchor>("constraintEqualToAnchor:")
      .enregistrer();
  Classe<Ancre>("NSLayoutXAxisAnchor", "NSLayoutAnchor").filPrincipal().enregistrer();
  Classe<Ancre>("NSLayoutYAxisAnchor", "NSLayoutAnchor").filPrincipal().enregistrer();
  Classe<Contrainte>("NSLayoutConstraint", "NSObject")
      .filPrincipal()
      .instance<&setActive>("setActive:")
      .instance<&isActive>("isActive")
      .enregistrer();
  Classe<Chercheur>("NSTextFinder", "NSObject")
      .filPrincipal()
      .instance<&initChercheur>("init")
      .instance<&setClient>("setClient:")
      .instance<&client>("client")
      .instance<&setFindBarContainer>("setFindBarContainer:")
      .instance<&findBarContainer>("findBarContainer")
      .instance<&setIncrementalSearchingEnabled>("setIncrementalSearchingEnabled:")
      .instance<&validateAction>("validateAction:")
      .instance<&performAction>("performAction:")
      .enregistrer();
}

// removeFromSuperview retire les contraintes qui nomment la vue.
void retirerContraintesDe(id vue) {
  // A constraint goes if either end names this very view; one that links two of its subviews
  // stays. The flag is cleared before the entry is erased because the program may still hold the
  // constraint, and isActive must then answer NO.
  std::erase_if(etatR().actives, [&](const Ref& r) {
    auto* c = static_cast<Contrainte*>(r.get());
    const bool touchee = static_cast<Ancre*>(c->premiere.get())->vue == vue ||
                         static_cast<Ancre*>(c->seconde.get())->vue == vue;
    if (touchee) c->active = false;
    return touchee;
  });
}
void noterVueWebLiberee(std::uint64_t numero) { etatR().liberees.push_back(numero); }

void remettreRecherche() {
  etatR().chercheurs.clear();
  etatR().actives.clear();
  etatR().liberees.clear();
}

std::vector<id> chercheurs() {
  std::vector<id> v;
  // A finder left with a count of 1 is skipped, not removed: its entry stays until
  // remettreRecherche.
  for (auto& r : etatR().chercheurs)
    if (compteReferences(r.get()) > 1) v.push_back(r.get());  // tenu par un autre que ce registre
  return v;
}

std::vector<std::string> contraintesActives(id vue) {
  std::vector<std::string> v;
  for (auto& r : etatR().actives) {
    auto* c = static_cast<Contrainte*>(r.get());
    auto* a = static_cast<Ancre*>(c->premiere.get());
    auto* b = static_cast<Ancre*>(c->seconde.get());
    // Must come before texteAncre, which reads both views. The entry is only passed over and
    // remains in the list.
    if (!vivant(a->vue) || !vivant(b->vue)) continue;
    if (a->vue == vue || b->vue == vue) v.push_back(texteAncre(a) + " = " + texteAncre(b));
  }
  return v;
}

std::vector<std::uint64_t> vuesWebLiberees() { return etatR().liberees; }

}  // namespace sim
