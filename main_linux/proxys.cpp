#include "main_linux/proxys.h"

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/nom.h"

namespace ixo {
namespace {

// glib-networking choisit le module : celui de GNOME sur un bureau GNOME (ses réglages, script
// d'autoconfiguration compris), sinon libproxy (variables http(s)_proxy, autoconfiguration). Le
// processus réseau de WebKitGTK passe par le même résolveur, avec le même environnement.
void trouves_cb(GObject* source, GAsyncResult* resultat, gpointer donnee) {
  std::unique_ptr<ReponseProxys> reponse(static_cast<ReponseProxys*>(donnee));
  GError* erreur = nullptr;
  gchar** proxys = g_proxy_resolver_lookup_finish(G_PROXY_RESOLVER(source), resultat, &erreur);
  if (!proxys) {
    // Le système ne sait pas dire par où passer : le moteur échouerait de même.
    g_clear_error(&erreur);
    return (*reponse)(std::nullopt);
  }
  std::vector<std::string> liste;
  for (gchar** p = proxys; *p; ++p) liste.emplace_back(*p);
  g_strfreev(proxys);
  (*reponse)(std::move(liste));
}

// Fil principal : la réponse revient au contexte par défaut, donc sur lui.
void chercherProxys(const std::string& adresse, ReponseProxys reponse) {
  g_proxy_resolver_lookup_async(g_proxy_resolver_get_default(), adresse.c_str(), nullptr, trouves_cb,
                                new ReponseProxys(std::move(reponse)));
}

}  // namespace

void installerChercheurProxys() { remplacerChercheurProxys(chercherProxys); }

}  // namespace ixo
