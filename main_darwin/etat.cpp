/*
 * Holds the shell's shared state, nil or empty until other code fills it.
 */
#include "main_darwin/etat.h"

namespace ixo {

id appli = nil;
id delegue = nil;
id fenetre = nil;
id vue = nil;
std::string htmlAccueil;
std::map<id, id> fenetresPopup;
std::map<id, std::string> telechargements;

VuePrincipale& etatPrincipal() {
  static VuePrincipale etat;
  return etat;
}

// vueWeb is tested first because nil would equal a vue not yet set.
bool anticipee(id vueWeb) { return vueWeb && vueWeb == vue && etatPrincipal().anticipation(); }

}  // namespace ixo
