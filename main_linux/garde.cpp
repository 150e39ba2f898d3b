#include "main_linux/garde.h"

#include <glib.h>

namespace ixo {

EtatVue etatVue(bool surAccueil, std::string_view documentVue, const std::string& jetonAccueil,
                const std::string& dernierFichier, const std::string& jetonErreur) {
  EtatVue e;
  e.surAccueil = surAccueil;
  e.documentAccueil = documentVue == "about:blank";
  e.jetonAccueil = jetonAccueil;
  e.dernierFichier = dernierFichier;
  e.jetonErreur = jetonErreur;
  // L'origine du document principal validé : le compte sur l'icône n'est pris que du service.
  const std::string adresse(documentVue);
  if (g_autoptr(GUri) u = g_uri_parse(adresse.c_str(), G_URI_FLAGS_NONE, nullptr)) {
    e.protocole = g_uri_get_scheme(u) ? g_uri_get_scheme(u) : "";
    e.hote = g_uri_get_host(u) ? g_uri_get_host(u) : "";
  }
  return e;
}

}  // namespace ixo
