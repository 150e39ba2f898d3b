#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ixo {

inline constexpr double largeurPopup = 560;
inline constexpr double hauteurPopup = 720;
inline constexpr std::string_view titrePopup = "ixo";

// Une demande de nouvelle fenêtre, réduite à ce qui décide.
struct DemandeFenetre {
  std::optional<double> largeur;  // absente quand la page n'en donne pas
  std::optional<double> hauteur;
  bool urlPresente = false;
  std::string hote;     // vide sans URL ou sans hôte
  std::string adresse;  // adresse absolue, vide sans URL
};

// Soit l'adresse part au navigateur par défaut (et aucune fenêtre ne s'ouvre), soit une
// fenêtre surgissante de cette taille, soit aucune vue (sansVue) : une adresse qu'une vue ne
// montrerait pas (mailto:, tel:, le schéma d'une application) ferait une fenêtre vide de
// plus à chaque appel. adresse est alors le schéma externe à confier au système, sur un
// geste de l'utilisateur (là où le moteur ne le dit pas, comme un lien du cadre qui demande),
// dans la limite de l'arbre ; vide pour tout autre schéma.
struct DecisionFenetre {
  bool versNavigateur = false;
  std::string adresse;
  double largeur = largeurPopup;
  double hauteur = hauteurPopup;
  bool sansVue = false;
  bool operator==(const DecisionFenetre&) const = default;
};

DecisionFenetre deciderFenetre(const DemandeFenetre& demande);

// Une adresse qu'une vue web montre elle-même : http, https, about:, blob:, data: (schéma en
// toute casse).
bool estAdresseDeVue(std::string_view adresse);

}  // namespace ixo
