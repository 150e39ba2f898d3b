#include "main_linux/boucle.h"

#include <glib.h>

#include <memory>
#include <utility>

namespace ixo {
namespace {

using Tache = std::function<void()>;

gboolean executer(gpointer d) {
  (*static_cast<Tache*>(d))();
  return G_SOURCE_REMOVE;
}
void jeter(gpointer d) { delete static_cast<Tache*>(d); }

void poster(Tache f) {
  // Toujours différé : la tâche ne doit pas s'exécuter au milieu de celui qui la poste.
  g_idle_add_full(G_PRIORITY_DEFAULT, executer, new Tache(std::move(f)), jeter);
}

// La source est tenue jusqu'à l'annulation : g_source_destroy sur une source échue ne fait
// rien, là où g_source_remove d'un numéro échu pourrait retirer la source d'un autre.
std::function<void()> minuteur(std::chrono::milliseconds delai, Tache f) {
  GSource* source = g_timeout_source_new(static_cast<guint>(delai.count()));
  g_source_set_callback(source, executer, new Tache(std::move(f)), jeter);
  g_source_attach(source, nullptr);
  std::shared_ptr<GSource> tenue(source, g_source_unref);
  return [tenue] { g_source_destroy(tenue.get()); };
}

}  // namespace

const BouclePrincipale& bouclePrincipale() {
  static const BouclePrincipale b{poster, minuteur};
  return b;
}

}  // namespace ixo
