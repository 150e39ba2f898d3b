/*
 * Turns the description returned by barreMenus() into AppKit objects and installs them as the
 * application's menu bar. construireMenus makes items with element and sep, groups them with menu,
 * and hangs each group on a carrier item. Only the downloads submenu is kept in a variable,
 * because rafraichirMenuTelechargements empties and refills it from listeTelechargements(). The
 * globals appli, delegue and vue are read while building, so they must be set beforehand.
 */
#include "main_darwin/menus.h"

#include "common/liste_telechargements.h"
#include "common/menus.h"
#include "main_darwin/etat.h"
#include "main_darwin/notifications.h"
#include "main_darwin/recherche.h"

namespace ixo {

id element(std::string_view titre, std::string_view action, std::string_view touche, std::uint64_t masque, id cible,
           long etiquette) {
  SEL s = action.empty() ? nullptr : sel(action);
  id e = msg<id>(classe("NSMenuItem"), "alloc");
  e = msg<id>(e, "initWithTitle:action:keyEquivalent:", nsStr(titre), s, nsStr(touche));
  // With 0 the item keeps AppKit's default mask, Command; 0 therefore cannot ask for a key without
  // modifiers.
  if (masque != 0) msg<void>(e, "setKeyEquivalentModifierMask:", static_cast<NSUInteger>(masque));
  // Left without a target, the action goes along the responder chain to the first object that
  // handles it.
  if (cible) msg<void>(e, "setTarget:", cible);
  if (etiquette != 0) msg<void>(e, "setTag:", static_cast<NSInteger>(etiquette));
  return e;
}

id menu(std::string_view titre, const std::vector<id>& elements) {
  id m = msg<id>(classe("NSMenu"), "alloc");
  m = msg<id>(m, "initWithTitle:", nsStr(titre));
  for (id e : elements) msg<void>(m, "addItem:", e);
  return m;
}

id sep() { return msg<id>(classe("NSMenuItem"), "separatorItem"); }

namespace {
id cibleDe(Destinataire c) {
  switch (c) {
    case Destinataire::delegue: return delegue;
    case Destinataire::vue: return vue;
    case Destinataire::aucune: break;
  }
  return nil;
}
}  // namespace

namespace {
id menuTelechargements = nil;  // le sous-menu « Téléchargements » de Fenêtre
}  // namespace

void rafraichirMenuTelechargements() {
  // Does nothing until construireMenus has created the submenu; that function then fills it
  // itself.
  if (!menuTelechargements) return;
  msg<void>(menuTelechargements, "removeAllItems");
  const auto& entrees = listeTelechargements().entrees();
  // Sans action, AppKit grise l’élément.
  if (entrees.empty()) msg<void>(menuTelechargements, "addItem:", element(titreAucunTelechargement, "", "", 0, nil));
  // The entry's number travels as the item's tag: numero 3 gives tag 3, which tells the shared
  // action which download was chosen.
  for (const auto& e : entrees)
    msg<void>(menuTelechargements, "addItem:",
              element(titreEntree(e), "afficherTelechargement:", "", 0, delegue, static_cast<long>(e.numero)));
}

bool validerElementMenu(id element) {
  // The runtime keeps one selector per name, so comparing pointers is enough.
  if (msg<SEL>(element, "action") == sel(actionNotificationsInstance)) return validerElementNotifications(element);
  return validerElement(element);  // la recherche, et les autres actions du délégué
}

// Menus, éléments et barre vivent jusqu’à la fin : rien n’est jamais libéré.
void construireMenus() {
  std::vector<id> menus;
  id fenetres = nil;
  id aideMenu = nil;
  for (const Menu& m : barreMenus()) {
    std::vector<id> elements;
    for (const ElementMenu& e : m.elements) {
      // Tested before the general cases: this submenu starts empty and its content comes from the
      // download list, not from the description.
      if (e.action == actionListeTelechargements) {
        id porteur = element(e.titre, "", "", 0, nil);
        menuTelechargements = menu(e.titre, {});
        msg<void>(porteur, "setSubmenu:", menuTelechargements);
        elements.push_back(porteur);
        continue;
      }
      if (!e.sousMenu.empty()) {
        // One level of nesting only: a sousMenu inside x would be ignored.
        std::vector<id> sous;
        for (const ElementMenu& x : e.sousMenu)
          sous.push_back(x.separateur ? sep() : element(x.titre, x.action, x.touche, x.masque, cibleDe(x.cible), x.etiquette));
        id porteur = element(e.titre, "", "", 0, nil);
        msg<void>(porteur, "setSubmenu:", menu(e.titre, sous));
        elements.push_back(porteur);
        continue;
      }
      elements.push_back(e.separateur ? sep() : element(e.titre, e.action, e.touche, e.masque, cibleDe(e.cible), e.etiquette));
    }
    menus.push_back(menu(m.titre, elements));
    // Matched on the exact title: if the description changes it, fenetres stays nil.
    if (m.titre == "Fenêtre") fenetres = menus.back();
    if (m.titre == "Aide") aideMenu = menus.back();
  }
  id principal = menu("", {});
  for (id m : menus) {
    id porteur = element(texteDe(msg<id>(m, "title")), "", "", 0, nil);
    msg<void>(porteur, "setSubmenu:", m);
    msg<void>(principal, "addItem:", porteur);
  }
  rafraichirMenuTelechargements();
  msg<void>(appli, "setMainMenu:", principal);
  // AppKit y ajoute la liste des fenêtres ouvertes, et la recherche dans l’aide.
  msg<void>(appli, "setWindowsMenu:", fenetres);
  msg<void>(appli, "setHelpMenu:", aideMenu);
}

}  // namespace ixo
