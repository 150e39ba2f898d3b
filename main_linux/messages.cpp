#include "main_linux/messages.h"

#include <functional>
#include <string>

#include "common/accueil.h"
#include "common/config.h"
#include "common/repartiteur.h"
#include "common/jeton.h"
#include "common/pont.h"
#include "main_linux/avis.h"
#include "main_linux/dialogues.h"
#include "main_linux/echecs.h"
#include "main_linux/etat.h"
#include "main_linux/fenetres.h"
#include "main_linux/notifications.h"
#include "main_linux/telechargements.h"
#include "main_linux/origines.h"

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

// La longueur d'une chaîne du moteur sans la copier, par le moteur lui-même. L'UTF-8 ne compte
// jamais moins d'octets que la chaîne d'unités UTF-16 : au-delà de la borne, elle serait
// écartée de toute façon.
double longueurChaine(JSCValue* chaine) {
  g_autoptr(JSCValue) f = jsc_context_evaluate(jsc_value_get_context(chaine), "(function (s) { return s.length; })", -1);
  g_autoptr(JSCValue) n = f ? jsc_value_function_call(f, JSC_TYPE_VALUE, chaine, G_TYPE_NONE) : nullptr;
  return n && jsc_value_is_number(n) ? jsc_value_to_double(n) : -1;
}

// Le document validé en dernier : WebKitGTK ne dit pas qui poste, c'est lui qui est lu.
EtatVue etatActuel() { return etatPrincipal().etat(etatPrincipal().document()); }

void confirmer(const std::string& titre, const std::string& texte, const std::string& oui, const std::string& non,
               std::function<void(bool)> suite) {
  alerte(fenetre, titre, texte, {oui.c_str(), non.c_str()},
         [suite = std::move(suite)](int bouton) { suite(bouton == 0); });
}

void aviser(const std::string& titre, const std::string& texte) { montrerAvis({titre, texte}); }

const Coquille& coquille() {
  static const Coquille c{
      .vue =
          {
              .evalJS = [](const std::string& s) { evalJS(s); },
              .afficherAccueil = [] { afficherAccueil(); },
              .naviguer = [](const std::string& nom) { naviguer(nom); },
              .ouvrirAdresse = naviguerVers,
              .revenir = revenirInstance,
              .reessayer = reessayerPrincipale,
              .navigateurErreur = navigateurErreurPrincipale,
              .accueilActuel = accueilActuel,
              .etat = etatActuel,
          },
      .systeme = {.surFilPrincipal = surFilPrincipal, .confirmer = confirmer, .aviser = aviser},
      .telechargements = Coquille::Telechargements{.revelerFichier = revelerFichier,
                                                   .oublierDernierFichier = [] { etatPrincipal().oublierDernierFichier(); },
                                                   .annuler = annulerTelechargement},
      // WebKitGTK a ses propres notifications et voit le titre changer : seul le compte passe
      // par le pont.
      .compte = Coquille::Compte{.montrerBadge = badgePage, .titreDocument = [](const std::string&) {}},
  };
  return c;
}

void messageRecu_cb(WebKitUserContentManager*, JSCValue* valeur, gpointer) {
  // Un corps qui n'est pas une chaîne est malformé : il devient "" et sera écarté. Un corps
  // démesuré n'est pas même copié hors du moteur.
  std::string texte;
  const double longueur = jsc_value_is_string(valeur) ? longueurChaine(valeur) : -1;
  if (longueur >= 0 && longueur <= static_cast<double>(tailleMessageMax)) {
    g_autofree char* s = jsc_value_to_string(valeur);
    if (s) texte = s;
  }
  // WebKitGTK ne dit pas qui poste : tout arrive comme de la vue principale, et seul le secret
  // du pont, que seul le document de l'instance a reçu, prouve son cadre principal.
  Expediteur expediteur;
  expediteur.origine = origineVue(vue);
  recevoirMessage(coquille(), etatActuel(), expediteur, texte);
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
  return etatPrincipal().accueilActuel(jeton, etatPrincipal().document());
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
