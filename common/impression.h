#pragma once
// Impression : une seule boîte à la fois, et une page qui appelle window.print() en boucle
// n'en rouvre pas une aussitôt fermée.
#include <chrono>
#include <optional>
#include <string>

namespace ixo {

class LimiteImpression {
 public:
  using Horloge = std::chrono::steady_clock;
  // Délai entre la fermeture d'une boîte et la suivante demandée par une page.
  static constexpr std::chrono::seconds intervallePage{3};

  // Vrai si la boîte peut s'ouvrir maintenant ; elle est alors tenue pour ouverte.
  // parLaPage : window.print(), pas le menu ni le raccourci.
  bool autoriser(Horloge::time_point maintenant, bool parLaPage);
  // La boîte s'est refermée (imprimée ou annulée).
  void finie(Horloge::time_point maintenant);
  bool ouverte() const { return ouverte_; }

 private:
  bool ouverte_ = false;
  std::optional<Horloge::time_point> derniereFin_;
};

// Donne window.print() aux pages quand le moteur le garde pour lui (WebKit de macOS) :
// l’appel devient le message « imprimer » du gestionnaire « ixo », pris avant la page.
std::string scriptImpression();

}  // namespace ixo
