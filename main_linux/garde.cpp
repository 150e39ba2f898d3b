/*
 * Packs the caller's view state into one EtatVue; only documentAccueil is computed here.
 */
#include "main_linux/garde.h"

namespace ixo {

EtatVue etatVue(bool surAccueil, std::string_view documentVue, const std::string& jetonAccueil,
                const std::string& dernierFichier, const std::string& jetonErreur) {
  EtatVue e;
  e.surAccueil = surAccueil;
  // Exact comparison: an empty address or "about:blank#x" gives false.
  e.documentAccueil = documentVue == "about:blank";
  e.jetonAccueil = jetonAccueil;
  e.dernierFichier = dernierFichier;
  e.jetonErreur = jetonErreur;
  return e;
}

}  // namespace ixo
