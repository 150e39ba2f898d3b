#include "common/popup.h"

#include <algorithm>
#include <array>

#include "common/ascii.h"
#include "common/navigation.h"
#include "common/nom.h"

namespace ixo {

bool estAdresseDeVue(std::string_view adresse) {
  const auto deuxPoints = adresse.find(':');
  if (deuxPoints == std::string_view::npos) return false;
  const std::string schema = minusculesAscii(adresse.substr(0, deuxPoints));
  constexpr std::array<std::string_view, 5> schemas = {"http", "https", "about", "blob", "data"};
  return std::find(schemas.begin(), schemas.end(), schema) != schemas.end();
}

DecisionFenetre deciderFenetre(const DemandeFenetre& d) {
  // Taille ou pas : aucune vue ne montrerait cette adresse, la fenêtre resterait vide.
  if (d.urlPresente && !d.adresse.empty() && !estAdresseDeVue(d.adresse))
    return {false, estSchemaExterne(d.adresse.substr(0, d.adresse.find(':'))) ? d.adresse : "", 0, 0, true};
  // Une fenêtre sans taille vers un autre site est une page à lire, pas un dialogue du service.
  const bool dimensionnee = d.largeur.has_value() || d.hauteur.has_value();
  if (!dimensionnee && d.urlPresente && !estHoteIxo(d.hote) && !d.adresse.empty())
    return {true, d.adresse, 0, 0};
  return {false, {}, d.largeur.value_or(largeurPopup), d.hauteur.value_or(hauteurPopup)};
}

}  // namespace ixo
