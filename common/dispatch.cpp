#include "common/dispatch.h"

#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "common/config.h"
#include "common/instance.h"
#include "common/jeton.h"
#include "common/nom.h"
#include "common/pont.h"
#include "common/progression.h"

namespace ixo {

namespace {

void lancerFilDetache(std::function<void()> tache) { std::thread(std::move(tache)).detach(); }

// Jamais détruit, comme ce que touchent les fils qu'il lance : quitter n'attend pas leur fin.
Lanceur& lanceur = *new Lanceur(lancerFilDetache);

// La tâche ne garde que des copies : le message, le nom, et les opérations de la coquille
// dont elle a besoin. Rien d'autre ne survit forcément à une vérification qui finit tard.
void lancerOuverture(const Coquille& coquille, messageJS message) {
  const int64_t id = message.ID;
  std::string nom = param(message, 0);
  auto tache = [surFil = coquille.surFilPrincipal, evalJS = coquille.evalJS,
                naviguer = coquille.naviguer, accueilActuel = coquille.accueilActuel,
                message = std::move(message), nom = std::move(nom)]() mutable {
    std::optional<Erreur> erreur;
    std::string normalise;
    if (auto r = normaliser(nom)) {
      normalise = r.valeur();
      erreur = verifier(normalise);
    } else {
      erreur = r.erreur();
    }
    surFil([evalJS = std::move(evalJS), naviguer = std::move(naviguer),
            accueilActuel = std::move(accueilActuel), id = message.ID,
            jeton = std::move(message.JetonAccueil), erreur = std::move(erreur),
            normalise = std::move(normalise)] {
      // La page qui a demandé n'est plus là (instance ouverte, accueil rendu à nouveau) :
      // rien n'est retenu ni ouvert, et la réponse irait à un autre document.
      if (!accueilActuel || !accueilActuel(jeton)) return;
      if (erreur) {
        repondreJS(evalJS, id, false, *erreur);
        return;
      }
      memoriser(normalise);
      repondreJS(evalJS, id, true, hoteInstance(normalise));
      naviguer(normalise);
    });
  };
  try {
    lanceur(std::move(tache));
  } catch (const std::system_error&) {
    // Plus de fil disponible : la page reçoit un refus plutôt qu'une promesse sans fin.
    repondreJS(coquille.evalJS, id, false,
               Erreur{"Impossible de vérifier l'instance pour le moment. Réessayez."});
  }
}

}  // namespace

Lanceur remplacerLanceur(Lanceur nouveau) {
  Lanceur ancien = std::move(lanceur);
  lanceur = nouveau ? std::move(nouveau) : Lanceur(lancerFilDetache);
  return ancien;
}

void recevoirMessage(const Coquille& coquille, const EtatVue& etat, std::string_view texte) {
  std::optional<messageJS> decode = decoderMessage(texte);
  if (!decode) return;
  messageJS& message = *decode;
  // Réglages et ouverture : seulement la page d'accueil affichée, qui seule a son jeton.
  // surAccueil reste vrai quand l'utilisateur revient en arrière vers une page d'instance.
  const bool accueil =
      etat.surAccueil && etat.documentAccueil && memeJeton(message.JetonAccueil, etat.jetonAccueil);
  // Le reste, sans le secret du pont : un cadre intérieur ou une autre vue.
  const bool pont = memeJeton(message.Jeton, jetonPont());
  const std::string& methode = message.Method;

  if (methode == "config") {
    if (accueil) repondreJS(coquille.evalJS, message.ID, true, lireConfig());
  } else if (methode == "ouvrir") {
    if (accueil) lancerOuverture(coquille, std::move(message));
  } else if (methode == "oublier") {
    if (accueil) repondreJS(coquille.evalJS, message.ID, true, oublier(param(message, 0)));
  } else if (methode == "changer") {
    if (pont) coquille.afficherAccueil();
  } else if (methode == "afficherDL") {
    if (!pont) return;
    // Une fois par téléchargement : une page qui répète le message ne relance rien.
    if (etat.dernierFichier.empty()) return;
    coquille.revelerFichier(etat.dernierFichier);
    if (coquille.oublierDernierFichier) coquille.oublierDernierFichier();
  } else if (methode == "annulerDL") {
    if (!pont || !coquille.annulerTelechargement) return;
    // Un numéro, jamais un chemin : la coquille ne peut toucher que ses propres téléchargements.
    if (auto numero = lireNumeroTelechargement(param(message, 0))) coquille.annulerTelechargement(*numero);
  }
}

}  // namespace ixo
