#include "main_linux/garde.h"

namespace ixo {

EtatVue etatVue(bool surAccueil, std::string_view documentVue, const std::string& jetonAccueil,
                const std::string& dernierFichier, const std::string& jetonErreur) {
  return {surAccueil, documentVue == "about:blank", jetonAccueil, dernierFichier, jetonErreur};
}

}  // namespace ixo
