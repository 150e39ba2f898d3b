/*
 * Derives an instance's address and window title from one host string, so both follow the same
 * name and domain suffix.
 */
#include "common/instance.h"

#include "common/domaine.h"

namespace ixo {

std::string hoteInstance(std::string_view nom) {
  std::string hote(nom);
  hote += '.';
  hote += domaineService;
  return hote;
}

std::string adresseInstance(std::string_view nom) { return "https://" + hoteInstance(nom) + "/"; }

std::string titreInstance(std::string_view nom) { return "ixo \u2014 " + hoteInstance(nom); }

}  // namespace ixo
