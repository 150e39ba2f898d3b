#include "common/impression.h"

namespace ixo {

bool LimiteImpression::autoriser(Horloge::time_point maintenant, bool parLaPage) {
  if (ouverte_) return false;
  if (parLaPage && derniereFin_ && maintenant - *derniereFin_ < intervallePage) return false;
  ouverte_ = true;
  return true;
}

void LimiteImpression::finie(Horloge::time_point maintenant) {
  if (!ouverte_) return;
  ouverte_ = false;
  derniereFin_ = maintenant;
}

}  // namespace ixo
