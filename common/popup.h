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

// Soit l'adresse part au navigateur par défaut (et aucune fenêtre ne s'ouvre),
// soit une fenêtre surgissante de cette taille.
struct DecisionFenetre {
  bool versNavigateur = false;
  std::string adresse;
  double largeur = largeurPopup;
  double hauteur = hauteurPopup;
  bool operator==(const DecisionFenetre&) const = default;
};

DecisionFenetre deciderFenetre(const DemandeFenetre& demande);

}  // namespace ixo
