#include "common/repartiteur.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

#include "common/cible.h"
#include "common/config.h"
#include "common/instance.h"
#include "common/methodes.h"
#include "common/nom.h"

namespace ixo {

namespace {

void lancerFilDetache(std::function<void()> tache) { std::thread(std::move(tache)).detach(); }

// Jamais détruit, comme ce que touchent les fils qu'il lance : quitter n'attend pas leur fin.
Lanceur& lanceur = *new Lanceur(lancerFilDetache);

// Numéro de la dernière cible demandée, fil principal seulement : une vérification plus
// ancienne qui finit après elle ne change plus rien.
uint64_t derniereCible = 0;

const Erreur verificationImpossible{"Impossible de vérifier l'instance pour le moment. Réessayez."};

// Une instance affichée reste à l'écran : le refus est dit en place. Sans elle (l'accueil, ou
// rien encore), c'est l'accueil qui le dit, comme au démarrage.
void echecCible(const Coquille& coquille, const Erreur& erreur, const std::string& nom = "") {
  const bool instanceAffichee = coquille.vue.etat && !coquille.vue.etat().surAccueil &&
                                !coquille.vue.etat().instance.empty();
  if (instanceAffichee && coquille.systeme.aviser) return coquille.systeme.aviser(std::string(titreLienNonOuvert), erreur.message);
  // L'accueil nomme l'instance dont parle le message, et sait si c'est la connexion qui manque.
  signalerErreur(erreur.message, nom, erreur.connexion);
  coquille.vue.afficherAccueil();
}

void verifierEtOuvrir(const Coquille& coquille, uint64_t numero, Cible cible) {
  auto tache = [coquille, numero, cible] {
    auto erreur = verifier(cible.nom);
    coquille.systeme.surFilPrincipal([coquille, numero, cible, erreur = std::move(erreur)] {
      if (numero != derniereCible) return;
      if (erreur) return echecCible(coquille, *erreur, cible.nom);
      memoriser(cible.nom);
      coquille.vue.ouvrirAdresse(cible.nom, cible.adresse);
    });
  };
  try {
    lanceur(std::move(tache));
  } catch (const std::system_error&) {
    echecCible(coquille, verificationImpossible);
  }
}

// L'utilisateur connaît-il déjà cette instance ? Celle qu'il regarde, ou une retenue.
bool instanceConnue(const std::string& nom, const EtatVue* etat) {
  return (etat && etat->instance == nom) || instanceRetenue(nom);
}

}  // namespace

std::string texteQuestionAutreInstance(std::string_view nom) {
  return "Un lien demande d’ouvrir l’instance « " + hoteInstance(nom) +
         " », que vous n’avez encore jamais ouverte dans ixo. Ne l’ouvrez que si vous la connaissez : "
         "ixo la retiendra à la place de votre instance.";
}

void lancerTache(std::function<void()> tache) { lanceur(std::move(tache)); }

void ouvrirCible(const Coquille& coquille, const std::string& texte) {
  const uint64_t numero = ++derniereCible;
  auto lue = lireCible(texte);
  if (!lue) return echecCible(coquille, lue.erreur());
  Cible cible = std::move(lue.valeur());
  std::optional<EtatVue> etat;
  if (coquille.vue.etat) etat = coquille.vue.etat();
  // Un lien dans un courriel ne fait pas changer d'instance en silence : une instance jamais
  // ouverte est d'abord nommée à l'utilisateur, qui décide.
  if (instanceConnue(cible.nom, etat ? &*etat : nullptr) || !coquille.systeme.confirmer)
    return verifierEtOuvrir(coquille, numero, std::move(cible));
  coquille.systeme.confirmer(std::string(titreAutreInstance), texteQuestionAutreInstance(cible.nom),
                             std::string(boutonOuvrirInstance), "Annuler",
                             [coquille, numero, cible](bool oui) {
                               if (oui && numero == derniereCible) verifierEtOuvrir(coquille, numero, cible);
                             });
}

Lanceur remplacerLanceur(Lanceur nouveau) {
  Lanceur ancien = std::move(lanceur);
  lanceur = nouveau ? std::move(nouveau) : Lanceur(lancerFilDetache);
  return ancien;
}

void recevoirMessage(const Coquille& coquille, const EtatVue& etat, const Expediteur& expediteur,
                     std::string_view texte) {
  std::optional<messageJS> decode = decoderMessage(texte);
  if (!decode) return;
  const auto methodes = methodesPage();
  const auto it = std::find_if(methodes.begin(), methodes.end(),
                               [&](const MethodePage& m) { return m.nom == decode->methode; });
  if (it == methodes.end() || !autorise(*it, etat, expediteur, *decode)) return;
  it->traiter(Demande{coquille, etat, expediteur, *decode});
}

}  // namespace ixo
