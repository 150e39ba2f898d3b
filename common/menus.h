#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ixo {

// Bits de modificateurs des raccourcis (valeurs d'AppKit).
inline constexpr std::uint64_t masqueMaj = 0x20000;
inline constexpr std::uint64_t masqueControle = 0x40000;
inline constexpr std::uint64_t masqueOption = 0x80000;
inline constexpr std::uint64_t masqueCommande = 0x100000;

// Destinataire d'une action : la chaîne des répondeurs, le délégué, ou la vue principale.
enum class Destinataire { aucune, delegue, vue };

struct ElementMenu {
  std::string titre;        // vide pour un séparateur
  std::string_view action;  // nom du sélecteur, vide sans action
  std::string_view touche;  // un caractère, vide sans raccourci
  std::uint64_t masque = 0; // 0 : laisser le masque par défaut
  Destinataire cible = Destinataire::aucune;
  bool separateur = false;
  // L’étiquette (tag) de l’élément : l’action la lit pour savoir ce qu’on lui demande
  // (performTextFinderAction: : 1 barre de recherche, 2 suivant, 3 précédent).
  long etiquette = 0;
  // Non vide : l’élément porte ce sous-menu (son action n’est alors qu’une marque).
  std::vector<ElementMenu> sousMenu{};
  bool operator==(const ElementMenu&) const = default;
};

struct Menu {
  std::string_view titre;
  std::vector<ElementMenu> elements;
};

// L’élément des notifications de l’instance affichée : son titre et sa coche suivent
// l’instance (common/notification.h, elementNotifications), chaque coquille les tient à jour.
inline constexpr std::string_view actionNotificationsInstance = "notificationsInstance:";

// Le porteur du sous-menu « Orthographe et grammaire » d’Édition, comme dans les applications
// du système : ses actions vont à la vue web, premier répondeur, qui vérifie la page.
inline constexpr std::string_view actionOrthographe = "menuOrthographe";

// Étiquettes de performTextFinderAction: (NSTextFinderAction).
inline constexpr long rechercheAfficher = 1;
inline constexpr long rechercheSuivant = 2;
inline constexpr long recherchePrecedent = 3;

// Les cinq menus de la barre, dans l'ordre ; la coquille macOS en fait des NSMenu, la
// coquille Linux son menu GTK.
const std::vector<Menu>& barreMenus();
// Les éléments d’un menu, ceux d’un sous-menu à la place de leur porteur.
std::vector<const ElementMenu*> elementsAPlat(const Menu& m);

// Raccourci au format des accélérateurs GTK (« <Control><Shift>e ») : Commande devient
// Contrôle, et Contrôle devient Super pour que Commande+Contrôle reste distinct de
// Commande seule. Vide sans touche.
std::string accelerateurGtk(std::string_view touche, std::uint64_t masque);

}  // namespace ixo
