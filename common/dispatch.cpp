#include "common/dispatch.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "common/cible.h"
#include "common/config.h"
#include "common/instance.h"
#include "common/jeton.h"
#include "common/nom.h"
#include "common/notification.h"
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

// La réponse va à la vue qui a demandé, principale ou surgissante.
EvalJS evalVers(const Coquille& coquille, const EtatVue& etat) {
  if (etat.vuePrincipale || !coquille.evalDans) return coquille.evalJS;
  return [evalDans = coquille.evalDans, source = etat.source](const std::string& s) { evalDans(source, s); };
}

std::string_view etatPermission(std::optional<bool> retenue) {
  if (!retenue) return "default";
  return *retenue ? "granted" : "denied";
}

void demanderNotifications(const Coquille& coquille, const EtatVue& etat, int64_t id) {
  EvalJS repondre = evalVers(coquille, etat);
  const auto retenue = reponseRetenue(etat.hote);
  switch (deciderNotifications(etat.protocole, etat.hote, retenue, true)) {
    case DecisionNotifications::accorder: return repondreJS(repondre, id, true, std::string("granted"));
    case DecisionNotifications::refuser: return repondreJS(repondre, id, true, std::string("denied"));
    case DecisionNotifications::demander: break;
  }
  coquille.demanderNotifications(etat.hote,
                                 [repondre = std::move(repondre), id, hote = etat.hote](std::optional<bool> oui) {
                                   if (oui) retenirReponse(hote, *oui);
                                   repondreJS(repondre, id, true, std::string(oui == true ? "granted" : "denied"));
                                 });
}

// Numéro de la dernière cible demandée, fil principal seulement : une vérification plus
// ancienne qui finit après elle ne change plus rien.
uint64_t derniereCible = 0;

void echecCible(const Coquille& coquille, const Erreur& erreur, const std::string& nom = "") {
  signalerErreur(erreur.message, nom, erreur.connexion);
  coquille.afficherAccueil();
}

}  // namespace

void ouvrirCible(const Coquille& coquille, const std::string& texte) {
  const uint64_t numero = ++derniereCible;
  auto lue = lireCible(texte);
  if (!lue) return echecCible(coquille, lue.erreur());
  auto tache = [coquille, numero, cible = lue.valeur()] {
    auto erreur = verifier(cible.nom);
    coquille.surFilPrincipal([coquille, numero, cible, erreur = std::move(erreur)] {
      if (numero != derniereCible) return;
      if (erreur) return echecCible(coquille, *erreur, cible.nom);
      memoriser(cible.nom);
      if (coquille.ouvrirAdresse) coquille.ouvrirAdresse(cible.nom, cible.adresse);
    });
  };
  try {
    lanceur(std::move(tache));
  } catch (const std::system_error&) {
    echecCible(coquille, Erreur{"Impossible de vérifier l'instance pour le moment. Réessayez."});
  }
}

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
  const bool pont = etat.vuePrincipale && memeJeton(message.Jeton, jetonPont());
  // Notifications : toute page du service, dans la vue principale ou une surgissante.
  const bool service = estPageService(etat.protocole, etat.hote);
  const std::string& methode = message.Method;

  if (!etat.vuePrincipale && !methode.starts_with("notif") && methode != "imprimer") return;
  if (methode == "config") {
    if (accueil) repondreJS(coquille.evalJS, message.ID, true, lireConfig());
  } else if (methode == "ouvrir") {
    if (accueil) lancerOuverture(coquille, std::move(message));
  } else if (methode == "oublier") {
    if (accueil) repondreJS(coquille.evalJS, message.ID, true, oublier(param(message, 0)));
  } else if (methode == "changer") {
    if (pont) coquille.afficherAccueil();
  } else if (methode == "retour") {
    if (!accueil) return;
    // Rien à quoi revenir : la promesse est rejetée, la page ne garde pas d'attente par touche.
    if (etat.retour && coquille.revenir) coquille.revenir();
    else repondreJS(coquille.evalJS, message.ID, false, Erreur{""});
  } else if (methode == "afficherDL") {
    if (!pont) return;
    // Une fois par téléchargement : une page qui répète le message ne relance rien.
    if (etat.dernierFichier.empty()) return;
    coquille.revelerFichier(etat.dernierFichier);
    if (coquille.oublierDernierFichier) coquille.oublierDernierFichier();
  } else if (methode == "reessayer") {
    // L’adresse vient de l’application, jamais du message : au pire, un essai de plus.
    if (pont && !etat.jetonErreur.empty() && memeJeton(message.JetonAccueil, etat.jetonErreur) &&
        coquille.reessayer)
      coquille.reessayer();
  } else if (methode == "navigateur") {
    // De même : l’adresse de la page d’erreur affichée, celle que l’application connaît.
    if (pont && !etat.jetonErreur.empty() && memeJeton(message.JetonAccueil, etat.jetonErreur) &&
        coquille.navigateurErreur)
      coquille.navigateurErreur();
  } else if (methode == "badge") {
    if (!pont || !service || !coquille.montrerBadge) return;
    if (const auto badge = decoderBadge(message.Params)) coquille.montrerBadge(*badge);
  } else if (methode == "titre") {
    if (pont && service && coquille.titreDocument) coquille.titreDocument(param(message, 0));
  } else if (methode == "notifEtat") {
    if (!service || !coquille.demanderNotifications) return;
    repondreJS(evalVers(coquille, etat), message.ID, true, std::string(etatPermission(reponseRetenue(etat.hote))));
  } else if (methode == "notifDemander") {
    if (service && coquille.demanderNotifications) demanderNotifications(coquille, etat, message.ID);
  } else if (methode == "notifMontrer") {
    // Seulement après un oui de l'utilisateur, relu ici : la page ne se l'accorde pas.
    if (!service || !coquille.montrerNotification || reponseRetenue(etat.hote) != std::optional<bool>(true)) return;
    if (const auto n = decoderNotification(message.Params, etat.hote)) coquille.montrerNotification(etat.source, *n);
  } else if (methode == "notifFermer") {
    if (!service || !coquille.fermerNotification || message.Params.empty()) return;
    const auto numero = nlohmann::json::parse(message.Params[0], nullptr, false);
    if (numero.is_number_unsigned()) coquille.fermerNotification(etat.source, numero.get<uint64_t>());
  } else if (methode == "annulerDL") {
    if (!pont || !coquille.annulerTelechargement) return;
    // Un numéro, jamais un chemin : la coquille ne peut toucher que ses propres téléchargements.
    if (auto numero = lireNumeroTelechargement(param(message, 0))) coquille.annulerTelechargement(*numero);
  } else if (methode == "imprimer") {
    // Rien d’autre que la boîte du système, où l’utilisateur décide ; la coquille la borne.
    if (coquille.imprimerPage) coquille.imprimerPage(etat.source);
  }
}

}  // namespace ixo
