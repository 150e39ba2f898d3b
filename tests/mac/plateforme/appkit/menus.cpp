// NSMenu et NSMenuItem, et l’utilisateur qui choisit un élément ou tape un raccourci.
#include "tests/mac/plateforme/appkit/interne_appkit.h"

namespace sim {
namespace {

// ---- NSMenu
id initWithTitle(id self, SEL, id titre) {
  if (!titre) abandonner("-[NSMenu initWithTitle:] : nil");
  comme<Menu>(self)->titre = comme<Chaine>(titre)->octets;
  return self;
}
void addItem(id self, SEL, id element) {
  if (!element) abandonner("-[NSMenu addItem:] : nil");
  comme<ElementMenu>(element);
  // The menu retains the item, so the caller may release its own reference afterwards.
  comme<Menu>(self)->elements.emplace_back(element);
}
void removeAllItems(id self, SEL) { comme<Menu>(self)->elements.clear(); }
id menuTitle(id self, SEL) { return autoliberer(chaine(comme<Menu>(self)->titre)); }
NSInteger numberOfItems(id self, SEL) { return static_cast<NSInteger>(comme<Menu>(self)->elements.size()); }
id itemAtIndex(id self, SEL, NSInteger i) {
  auto* m = comme<Menu>(self);
  // Valid indices go from 0 to the count minus one: with 3 items, 2 is accepted while 3 and -1
  // abort. The sign is tested before the conversion to an unsigned type.
  if (i < 0 || static_cast<std::size_t>(i) >= m->elements.size())
    abandonner("-[NSMenu itemAtIndex:] : indice hors des bornes");
  return m->elements[static_cast<std::size_t>(i)].get();
}
std::string decrireMenu(id self) { return "<NSMenu " + chaineCitee(static_cast<Menu*>(self)->titre) + ">"; }

// ---- NSMenuItem
id initWithTitleActionKey(id self, SEL, id titre, SEL action, id touche) {
  // An item without a shortcut must pass an empty string, not nil; chercherRaccourci skips empty
  // keys.
  if (!titre || !touche) abandonner("-[NSMenuItem initWithTitle:action:keyEquivalent:] : nil");
  auto* e = comme<ElementMenu>(self);
  e->titre = comme<Chaine>(titre)->octets;
  e->action = action;
  e->touche = comme<Chaine>(touche)->octets;
  return self;
}
id separatorItem(id self, SEL) {
  // As a class method it receives the class itself in self, hence the cast to Class.
  auto* e = static_cast<ElementMenu*>(allouerInstance(static_cast<Class>(self)));
  e->separateur = true;
  return autoliberer(e);
}
void setKeyEquivalentModifierMask(id self, SEL, NSUInteger masque) { comme<ElementMenu>(self)->masque = masque; }
void setTarget(id self, SEL, id cible) { comme<ElementMenu>(self)->cible = cible; }
void setTag(id self, SEL, NSInteger etiquette) { comme<ElementMenu>(self)->etiquette = etiquette; }
NSInteger tag(id self, SEL) { return comme<ElementMenu>(self)->etiquette; }
SEL itemAction(id self, SEL) { return comme<ElementMenu>(self)->action; }
void setSubmenu(id self, SEL, id menu) {
  // Nil is accepted and removes the submenu; any other value goes through the type check first.
  if (menu) comme<Menu>(menu);
  comme<ElementMenu>(self)->sousMenu = menu;
}
id itemTitle(id self, SEL) { return autoliberer(chaine(comme<ElementMenu>(self)->titre)); }
// https://developer.apple.com/documentation/appkit/nsmenuitem/title : nil interdit.
void setItemTitle(id self, SEL, id titre) {
  if (!titre) abandonner("-[NSMenuItem setTitle:] : nil");
  comme<ElementMenu>(self)->titre = comme<Chaine>(titre)->octets;
}
// https://developer.apple.com/documentation/appkit/nsmenuitem/state (NSControlStateValue).
void setState(id self, SEL, NSInteger etat) { comme<ElementMenu>(self)->etat = etat; }
NSInteger state(id self, SEL) { return comme<ElementMenu>(self)->etat; }
// https://developer.apple.com/documentation/appkit/nsmenuitem/isenabled
BOOL isEnabled(id self, SEL) { return comme<ElementMenu>(self)->actif ? YES : NO; }
id submenu(id self, SEL) { return comme<ElementMenu>(self)->sousMenu.get(); }
BOOL isSeparatorItem(id self, SEL) { return comme<ElementMenu>(self)->separateur ? YES : NO; }
std::string decrireElement(id self) {
  auto* e = static_cast<ElementMenu*>(self);
  return e->separateur ? "<NSMenuItem séparateur>" : "<NSMenuItem " + chaineCitee(e->titre) + ">";
}

Menu* menuPrincipal() {
  auto* a = static_cast<Application*>(application());
  // Null both when there is no application and when it has no main menu; the callers handle the
  // two cases alike.
  return a && a->menuPrincipal ? static_cast<Menu*>(a->menuPrincipal.get()) : nullptr;
}

// Le menu s’ouvre (NSMenu autoenablesItems, oui par défaut) : sans cible qui réponde,
// l’élément est grisé ; une cible qui a validateMenuItem: (NSMenuItemValidation) en décide.
// Choisi, l’élément est validé de nouveau par envoyerAction avant de partir.
// https://developer.apple.com/documentation/appkit/nsmenuitemvalidation/validatemenuitem(_:)
bool valider(ElementMenu* e) {
  // An item without an action has no target, so it ends up disabled, even if it carries a submenu.
  id c = e->action ? cibleAction(e->action, e->cible) : nullptr;
  e->actif = c != nullptr;
  // The target's own verdict replaces the default: with a target found and validateMenuItem:
  // answering NO, the item is disabled. Without that method, having a target is enough.
  if (c && chercherMethode(c->isa, selecteur("validateMenuItem:")))
    e->actif = rappeler<BOOL>(c, "validateMenuItem:", static_cast<id>(e)) == YES;
  // The verdict stays in the item: isEnabled gives back this last value and computes nothing
  // itself.
  return e->actif;
}

// Does not read actif, which may date from an earlier validation. The item is passed as the
// sender, and false means that there is no action or that envoyerAction reported failure.
bool declencher(ElementMenu* e) {
  if (!e->action) return false;
  return envoyerAction(e->action, e->cible, e);
}

// Searches depth first in menu order, and the first match wins. An item's own action is compared
// before its submenu is entered, so a parent comes before its children.
ElementMenu* chercherAction(Menu* m, SEL action) {
  for (auto& r : m->elements) {
    auto* e = static_cast<ElementMenu*>(r.get());
    if (!e->separateur && e->action == action) return e;
    if (e->sousMenu)
      if (auto* trouve = chercherAction(static_cast<Menu*>(e->sousMenu.get()), action)) return trouve;
  }
  return nullptr;
}

// Key and modifiers must both be equal: an item with “s” is not found by “S”, nor by “s” with one
// more modifier bit. The first match in menu order wins.
ElementMenu* chercherRaccourci(Menu* m, std::string_view touche, NSUInteger masque) {
  for (auto& r : m->elements) {
    auto* e = static_cast<ElementMenu*>(r.get());
    // An item with a submenu is only a way through: its own key is ignored, unlike its action in
    // chercherAction.
    if (e->sousMenu) {
      if (auto* trouve = chercherRaccourci(static_cast<Menu*>(e->sousMenu.get()), touche, masque)) return trouve;
    } else if (!e->separateur && !e->touche.empty() && e->touche == touche && e->masque == masque) {
      return e;
    }
  }
  return nullptr;
}

}  // namespace

void enregistrerMenus() {
  Classe<Menu>("NSMenu", "NSObject")
      .filPrincipal()
      .decrire(&decrireMenu)
      .instance<&initWithTitle>("initWithTitle:")
      .instance<&addItem>("addItem:")
      .instance<&removeAllItems>("removeAllItems")
      .instance<&menuTitle>("title")
      .instance<&numberOfItems>("numberOfItems")
      .instance<&itemAtIndex>("itemAtIndex:")
      .enregistrer();
  Classe<ElementMenu>("NSMenuItem", "NSObject")
      .filPrincipal()
      .decrire(&decrireElement)
      .instance<&initWithTitleActionKey>("initWithTitle:action:keyEquivalent:")
      .deClasse<&separatorItem>("separatorItem")
      .instance<&setKeyEquivalentModifierMask>("setKeyEquivalentModifierMask:")
      .instance<&setTarget>("setTarget:")
      .instance<&setTag>("setTag:")
      .instance<&tag>("tag")
      .instance<&itemAction>("action")
      .instance<&setSubmenu>("setSubmenu:")
      .instance<&itemTitle>("title")
      .instance<&setItemTitle>("setTitle:")
      .instance<&setState>("setState:")
      .instance<&state>("state")
      .instance<&isEnabled>("isEnabled")
      .instance<&submenu>("submenu")
      .instance<&isSeparatorItem>("isSeparatorItem")
      .enregistrer();
}

// Follows the titles one level at a time, then triggers the last item found. With {"Fichier",
// "Ouvrir"}, the first turn finds Fichier in the main menu and moves to its submenu; the second
// finds Ouvrir there, and that item is triggered. A title that is not found aborts, since the test
// expected it.
bool choisirMenu(const std::vector<std::string>& titres) {
  if (!estFilPrincipal()) abandonner("choisirMenu hors du fil principal");
  Menu* m = menuPrincipal();
  ElementMenu* element = nullptr;
  for (const std::string& titre : titres) {
    // Reached when there is no main menu, or when the previous title named an item without a
    // submenu.
    if (!m) abandonner("choisirMenu : pas de menu où chercher « " + titre + " »");
    // Reset at each level, otherwise a missing title would go unnoticed and the item of the level
    // above would be triggered.
    element = nullptr;
    for (auto& r : m->elements) {
      auto* e = static_cast<ElementMenu*>(r.get());
      // Among items with the same title, the first one is taken.
      if (!e->separateur && e->titre == titre) {
        element = e;
        break;
      }
    }
    if (!element) abandonner("choisirMenu : pas d’élément « " + titre + " »");
    // Null for an item without a submenu, which matters only if another title follows.
    m = static_cast<Menu*>(element->sousMenu.get());
  }
  // Only an empty list of titles gets here without an item.
  if (!element) abandonner("choisirMenu : aucun titre");
  return declencher(element);
}

id elementParAction(std::string_view action) {
  if (!estFilPrincipal()) abandonner("elementParAction hors du fil principal");
  Menu* m = menuPrincipal();
  // Null means either no main menu or no item with this action; the item returned is not retained
  // for the caller.
  return m ? chercherAction(m, selecteur(action)) : nullptr;
}

bool validerElement(id element) {
  if (!estFilPrincipal()) abandonner("validerElement hors du fil principal");
  // Applies the same rule as the opening of the menu and updates the item, so isEnabled agrees
  // with the result afterwards.
  return valider(comme<ElementMenu>(element));
}

// Unlike choisirMenu, finding nothing is an ordinary result: without a menu or a matching item it
// answers false, so a test can check that a shortcut does nothing.
bool raccourci(std::string_view touche, NSUInteger masque) {
  if (!estFilPrincipal()) abandonner("raccourci hors du fil principal");
  Menu* m = menuPrincipal();
  if (!m) return false;
  ElementMenu* e = chercherRaccourci(m, touche, masque);
  return e && declencher(e);
}

}  // namespace sim
