#include "common/popup.h"

#include "common/nom.h"

namespace ixo {

DecisionFenetre deciderFenetre(const DemandeFenetre& d) {
  // Une fenêtre sans taille vers un autre site est une page à lire, pas un dialogue du service.
  const bool dimensionnee = d.largeur.has_value() || d.hauteur.has_value();
  if (!dimensionnee && d.urlPresente && !estHoteIxo(d.hote) && !d.adresse.empty())
    return {true, d.adresse, 0, 0};
  return {false, {}, d.largeur.value_or(largeurPopup), d.hauteur.value_or(hauteurPopup)};
}

}  // namespace ixo
