#include <functional>
#include <string>

#include "common/accueil.h"
#include "common/config.h"
#include "common/dispatch.h"
#include "common/jeton.h"
#include "common/pont.h"
#include "main_linux/coquille.h"
#include "main_linux/garde.h"

namespace ixo {

namespace {

using Tache = std::function<void()>;

void surFilPrincipal(Tache f) {
  // Toujours différé : la tâche ne doit pas s'exécuter au milieu de celui qui la poste.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer d) -> gboolean {
        (*static_cast<Tache*>(d))();
        return G_SOURCE_REMOVE;
      },
      new Tache(std::move(f)), [](gpointer d) { delete static_cast<Tache*>(d); });
}

const Coquille& coquille() {
  static const Coquille c{
      .evalJS = [](const std::string& s) { evalJS(s); },
      .afficherAccueil = [] { afficherAccueil(); },
      .naviguer = [](const std::string& nom) { naviguer(nom); },
      .surFilPrincipal = surFilPrincipal,
      .revelerFichier = [](const std::string& chemin) { revelerFichier(chemin); },
      .accueilActuel = accueilActuel,
      .oublierDernierFichier = [] { dernierFichier.clear(); },
      .reessayer = reessayerPrincipale,
      .navigateurErreur = navigateurErreurPrincipale,
      // WebKitGTK a ses propres notifications : seul le compte passe par le pont.
      .montrerBadge = badgePage,
      .annulerTelechargement = annulerTelechargement,
      .ouvrirAdresse = naviguerVers,
      .revenir = revenirInstance,
  };
  return c;
}

void messageRecu_cb(WebKitUserContentManager*, JSCValue* valeur, gpointer) {
  // Un corps qui n'est pas une chaîne est malformé : il devient "" et sera écarté.
  std::string texte;
  if (jsc_value_is_string(valeur)) {
    g_autofree char* s = jsc_value_to_string(valeur);
    if (s) texte = s;
  }
  EtatVue etat = etatVue(surAccueil, documentVue, jetonAccueil, dernierFichier, jetonErreur);
  etat.retour = retourInstance;
  recevoirMessage(coquille(), etat, texte);
}

void ajouterScript(WebKitUserContentManager* ucm, std::string_view source, WebKitUserScriptInjectionTime quand) {
  const std::string texte(source);
  WebKitUserScript* s = webkit_user_script_new(texte.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, quand,
                                               nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, s);
  webkit_user_script_unref(s);
}

}  // namespace

bool accueilActuel(const std::string& jeton) {
  const EtatVue e = etatVue(surAccueil, documentVue, jetonAccueil, dernierFichier);
  return e.surAccueil && e.documentAccueil && memeJeton(jeton, e.jetonAccueil);
}

void ouvrirCibleRecue(const std::string& texte) { ouvrirCible(coquille(), texte); }

void connecterPont(WebKitUserContentManager* ucm) {
  // Les fenêtres surgissantes reçoivent les scripts de la vue qui les ouvre, quel que soit leur
  // gestionnaire de contenu : le secret du pont n'est donné qu'à la vue principale.
  ajouterScript(ucm, scriptPontSansJeton(), WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
  if (!drapeau("astuce-dock")) {
    // Formulée pour les bureaux Linux : pas de Dock, mais un lanceur ou une barre des tâches.
    ajouterScript(ucm,
                  scriptBulle("Gardez ixo à portée de main",
                              "Faites un clic droit sur l’icône ixo dans le lanceur ou la barre des tâches, "
                              "puis <b>Ajouter aux favoris</b> ou <b>Épingler</b>."),
                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);
    poserDrapeau("astuce-dock");
  }
  g_signal_connect(ucm, "script-message-received::ixo", G_CALLBACK(messageRecu_cb), nullptr);
  webkit_user_content_manager_register_script_message_handler(ucm, "ixo", nullptr);
}

}  // namespace ixo
