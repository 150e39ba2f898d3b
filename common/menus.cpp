/*
 * Holds the whole menu bar as data and turns its shortcuts into GTK accelerators. The table is
 * written in AppKit terms (selectors, single-character keys, modifier bits), and nothing here
 * creates a native menu. barreMenus builds it on first use and then hands out the same constant
 * copy, so elementsAPlat can return pointers into it rather than copies. accelerateurGtk takes the
 * key and mask of an entry and gives the equivalent text for GTK.
 */
#include "common/menus.h"

#include "common/domaine.h"
#include "common/liste_telechargements.h"
#include "common/notification.h"

namespace ixo {

namespace {

// Shift is carried by the mask and the letter stays in lower case: Redo is "z" with cmdMaj, not
// "Z".
constexpr std::uint64_t cmd = masqueCommande;
constexpr std::uint64_t cmdMaj = masqueCommande | masqueMaj;
constexpr std::uint64_t cmdOpt = masqueCommande | masqueOption;
constexpr std::uint64_t cmdOptMaj = masqueCommande | masqueOption | masqueMaj;
constexpr std::uint64_t cmdCtrl = masqueCommande | masqueControle;

// Title and action stay empty, so code walking the elements must test separateur before using
// either.
ElementMenu sep() {
  ElementMenu e;
  e.separateur = true;
  return e;
}

// Recherche dans la page : l’action part par la chaîne des répondeurs, donc vers la vue de
// la fenêtre au premier plan, fenêtres surgissantes comprises.
ElementMenu rechercher(std::string titre, std::string_view touche, std::uint64_t masque, long etiquette) {
  // touche is kept as a view, not copied: pass a literal, or text that lives as long as the bar.
  ElementMenu e{std::move(titre), "performTextFinderAction:", touche, masque, Destinataire::aucune};
  // The three search entries share one selector; only this tag tells showing the bar from next and
  // previous. Left at 0, it would match none of the three constants.
  e.etiquette = etiquette;
  return e;
}

// Les éléments des applications du système, avec leurs actions : celles du texte, que la vue
// web reçoit en premier répondeur ; la vérification pendant la frappe y est cochée d’office.
ElementMenu orthographe() {
  // This action is only a marker for finding the carrier; the commands are in the sub-entries.
  ElementMenu e{"Orthographe et grammaire", actionOrthographe, "", 0, Destinataire::aucune};
  e.sousMenu = {
      {"Afficher l\u2019orthographe et la grammaire", "showGuessPanel:", ":", cmd, Destinataire::aucune},
      {"Vérifier le document maintenant", "checkSpelling:", ";", cmd, Destinataire::aucune},
      sep(),
      {"Vérifier l\u2019orthographe lors de la frappe", "toggleContinuousSpellChecking:", "", 0, Destinataire::aucune},
      {"Vérifier la grammaire avec l\u2019orthographe", "toggleGrammarChecking:", "", 0, Destinataire::aucune},
      {"Corriger l\u2019orthographe automatiquement", "toggleAutomaticSpellingCorrection:", "", 0, Destinataire::aucune},
  };
  return e;
}

// Entries are filled by position: title, action, key, mask, target. Action and key have the same
// type, so swapping them would compile and silently break the entry.
std::vector<Menu> construire() {
  return {
      {"ixo",
       {
           {"À propos d\u2019ixo", "orderFrontStandardAboutPanel:", "", 0, Destinataire::aucune},
           sep(),
           {"Changer d\u2019instance\u2026", "changerInstance:", "e", cmdMaj, Destinataire::delegue},
           {std::string(titreNotificationsSansInstance), actionNotificationsInstance, "", 0, Destinataire::delegue},
           sep(),
           {"Imprimer\u2026", "imprimer:", "p", cmd, Destinataire::delegue},
           sep(),
           {"Masquer ixo", "hide:", "h", cmd, Destinataire::aucune},
           {"Masquer les autres", "hideOtherApplications:", "h", cmdOpt, Destinataire::aucune},
           {"Tout afficher", "unhideAllApplications:", "", 0, Destinataire::aucune},
           sep(),
           {"Quitter ixo", "terminate:", "q", cmd, Destinataire::aucune},
       }},
      {"Édition",
       {
           {"Annuler", "undo:", "z", cmd, Destinataire::aucune},
           {"Rétablir", "redo:", "z", cmdMaj, Destinataire::aucune},
           sep(),
           {"Couper", "cut:", "x", cmd, Destinataire::aucune},
           {"Copier", "copy:", "c", cmd, Destinataire::aucune},
           {"Coller", "paste:", "v", cmd, Destinataire::aucune},
           {"Coller et adapter le style", "pasteAsPlainText:", "v", cmdOptMaj, Destinataire::aucune},
           {"Tout sélectionner", "selectAll:", "a", cmd, Destinataire::aucune},
           sep(),
           rechercher("Rechercher\u2026", "f", cmd, rechercheAfficher),
           rechercher("Rechercher le suivant", "g", cmd, rechercheSuivant),
           rechercher("Rechercher le précédent", "g", cmdMaj, recherchePrecedent),
           sep(),
           orthographe(),
           sep(),
           {"Emoji et symboles", "orderFrontCharacterPalette:", " ", cmdCtrl, Destinataire::aucune},
       }},
      {"Présentation",
       {
           {"Recharger la page", "reload:", "r", cmd, Destinataire::vue},
           sep(),
           {"Taille réelle", "zoomReel:", "0", cmd, Destinataire::delegue},
           {"Agrandir", "zoomAvant:", "+", cmd, Destinataire::delegue},
           {"Réduire", "zoomArriere:", "-", cmd, Destinataire::delegue},
           sep(),
           {"Page précédente", "goBack:", "[", cmd, Destinataire::vue},
           {"Page suivante", "goForward:", "]", cmd, Destinataire::vue},
           sep(),
           {"Plein écran", "toggleFullScreen:", "f", cmdCtrl, Destinataire::aucune},
       }},
      {"Fenêtre",
       {
           {"Placer dans le Dock", "performMiniaturize:", "m", cmd, Destinataire::aucune},
           {"Réduire/agrandir", "performZoom:", "", 0, Destinataire::aucune},
           sep(),
           // Sous-menu rempli par chaque coquille à mesure des téléchargements.
           {"Téléchargements", actionListeTelechargements, "", 0, Destinataire::aucune},
           sep(),
           {"Fermer", "performClose:", "w", cmd, Destinataire::aucune},
       }},
      {"Aide",
       {
           {"Aide d\u2019ixo", "aide:", "?", cmd, Destinataire::delegue},
           {"Site " + std::string(domaineService), "site:", "", 0, Destinataire::delegue},
       }},
  };
}

// Noms GTK des touches qui ne se nomment pas elles-mêmes.
std::string_view nomToucheGtk(std::string_view touche) {
  struct Nom {
    std::string_view touche, nom;
  };
  // Only punctuation and space need an entry here; letters and digits are already their own GTK
  // key names and fall through to the final return.
  static constexpr Nom noms[] = {{" ", "space"},        {"+", "plus"},          {"-", "minus"},
                                 {"[", "bracketleft"},  {"]", "bracketright"},  {"?", "question"}};
  for (const auto& n : noms)
    if (n.touche == touche) return n.nom;
  return touche;
}

}  // namespace

const std::vector<Menu>& barreMenus() {
  // Built once, on the first call, and never modified afterwards, which keeps pointers and views
  // into it valid while the program runs.
  static const std::vector<Menu> barre = construire();
  return barre;
}

// The pointers lead into m, so m must outlive the result and its vectors must not change.
// Separators are kept. For Édition, 16 elements with one carrier of 6 sub-entries give 16 - 1 + 6
// = 21 pointers.
std::vector<const ElementMenu*> elementsAPlat(const Menu& m) {
  std::vector<const ElementMenu*> plat;
  for (const auto& e : m.elements) {
    // The test is on the submenu's content, not on the action: the Téléchargements entry, whose
    // submenu is empty in this table, is returned as an ordinary element.
    if (e.sousMenu.empty()) {
      plat.push_back(&e);
      continue;
    }
    // One level only: a submenu nested inside this one would come out as its carrier, not as its
    // entries.
    for (const auto& x : e.sousMenu) plat.push_back(&x);
  }
  return plat;
}

// Modifiers are added in a fixed order, then the key name: "v" with cmdOptMaj gives
// "<Control><Alt><Shift>v", and a space with cmdCtrl gives "<Control><Super>space".
std::string accelerateurGtk(std::string_view touche, std::uint64_t masque) {
  // Without a key, the modifiers alone would not form an accelerator, so the mask is ignored.
  if (touche.empty()) return {};
  std::string acc;
  if (masque & masqueCommande) acc += "<Control>";
  if (masque & masqueControle) acc += "<Super>";
  if (masque & masqueOption) acc += "<Alt>";
  if (masque & masqueMaj) acc += "<Shift>";
  acc += nomToucheGtk(touche);
  return acc;
}

}  // namespace ixo
