#include "common/methodes.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "common/config.h"
#include "common/instance.h"
#include "common/jeton.h"
#include "common/nom.h"
#include "common/notification.h"
#include "common/progression.h"
#include "common/reglages_admin.h"

namespace ixo {

namespace {

// La suite ne garde que des copies : le message, le nom, et les opérations de la coquille
// dont elle a besoin. Rien d'autre ne survit forcément à une vérification qui finit tard.
void ouvrir(const Demande& d) {
  auto normalise = normaliser(param(d.message, 0));
  const std::string nom = normalise ? normalise.valeur() : "";
  auto fin = [evalJS = d.coquille.vue.evalJS, naviguer = d.coquille.vue.naviguer,
              accueilActuel = d.coquille.vue.accueilActuel, id = d.message.id, jeton = d.message.jetonPage,
              nom](std::optional<Erreur> erreur) {
    // La page qui a demandé n'est plus là (instance ouverte, accueil rendu à nouveau) : rien
    // n'est retenu ni ouvert, et la réponse irait à un autre document.
    if (!accueilActuel || !accueilActuel(jeton)) return;
    if (erreur) return repondreJS(evalJS, id, false, *erreur);
    memoriserOuverture(nom);
    repondreJS(evalJS, id, true, hoteInstance(nom));
    naviguer(nom);
  };
  // Verrouillée par l'entreprise, une autre instance n'est pas même vérifiée.
  std::optional<Erreur> refus = normalise ? refusVerrou(nom) : std::optional<Erreur>(normalise.erreur());
  // Un nom refusé a sa réponse par la boucle, comme celle du DNS : jamais au milieu du message.
  if (refus) return d.coquille.systeme.boucle.poster([fin, erreur = std::move(*refus)] { fin(erreur); });
  verifier(nom, d.coquille.systeme.boucle, std::move(fin));
}

// La réponse va à la vue qui a demandé, principale ou surgissante.
EvalJS repondeur(const Demande& d) {
  if (d.expediteur.vuePrincipale || !d.coquille.notifications) return d.coquille.vue.evalJS;
  return [evalDans = d.coquille.notifications->evalDans, source = d.expediteur.source](const std::string& s) {
    evalDans(source, s);
  };
}

std::string_view etatPermission(std::optional<bool> retenue) {
  if (!retenue) return "default";
  return *retenue ? "granted" : "denied";
}

// Les réglages tels que l'accueil les reçoit, avec ce que l'entreprise a réglé : un objet JSON.
void repondreConfig(const Demande& d, config c) {
  if (d.message.id != 0 && d.coquille.vue.evalJS)
    d.coquille.vue.evalJS(scriptReponse(d.message.id, true, jsonConfigAccueil(std::move(c))));
}

void config_(const Demande& d) { repondreConfig(d, lireConfig()); }

void oublier_(const Demande& d) {
  const std::string nom = param(d.message, 0);
  if (auto refus = refusOubli(nom)) return repondreJS(d.coquille.vue.evalJS, d.message.id, false, *refus);
  repondreConfig(d, oublier(nom));
}

void retour(const Demande& d) {
  // Rien à quoi revenir : la promesse est rejetée, la page ne garde pas d'attente par touche.
  // Jamais une adresse du message : seulement la page laissée, connue de la coquille.
  if (d.etat.retour && d.coquille.vue.revenir) return d.coquille.vue.revenir();
  repondreJS(d.coquille.vue.evalJS, d.message.id, false, Erreur{""});
}

// L’adresse vient de l’application, jamais du message : au pire, un essai de plus.
void reessayer(const Demande& d) {
  if (d.coquille.vue.reessayer) d.coquille.vue.reessayer();
}

// De même : l’adresse de la page d’erreur affichée, celle que l’application connaît.
void navigateur(const Demande& d) {
  if (d.coquille.vue.navigateurErreur) d.coquille.vue.navigateurErreur();
}

void changer(const Demande& d) { d.coquille.vue.afficherAccueil(); }

void afficherDL(const Demande& d) {
  // Une fois par téléchargement : une page qui répète le message ne relance rien.
  if (!d.coquille.telechargements || d.etat.dernierFichier.empty()) return;
  d.coquille.telechargements->revelerFichier(d.etat.dernierFichier);
  d.coquille.telechargements->oublierDernierFichier();
}

void annulerDL(const Demande& d) {
  // Un numéro, jamais un chemin : la coquille ne peut toucher que ses propres téléchargements.
  if (!d.coquille.telechargements) return;
  if (auto numero = lireNumeroTelechargement(param(d.message, 0))) d.coquille.telechargements->annuler(*numero);
}

void badge(const Demande& d) {
  if (!d.coquille.compte) return;
  if (const auto b = decoderBadge(d.message.parametres)) d.coquille.compte->montrerBadge(*b);
}

void titre(const Demande& d) {
  if (d.coquille.compte && d.coquille.compte->titreDocument) d.coquille.compte->titreDocument(param(d.message, 0));
}

void notifEtat(const Demande& d) {
  if (!d.coquille.notifications) return;
  repondreJS(repondeur(d), d.message.id, true, std::string(etatPermission(reponseRetenue(d.expediteur.origine.hote))));
}

void notifDemander(const Demande& d) {
  if (!d.coquille.notifications) return;
  EvalJS repondre = repondeur(d);
  const std::string& hote = d.expediteur.origine.hote;
  const int64_t id = d.message.id;
  switch (deciderNotifications(d.expediteur.origine, d.etat.instance, reponseRetenue(hote), true)) {
    case DecisionNotifications::accorder: return repondreJS(repondre, id, true, std::string("granted"));
    case DecisionNotifications::refuser: return repondreJS(repondre, id, true, std::string("denied"));
    case DecisionNotifications::demander: break;
  }
  d.coquille.notifications->demander(hote, [repondre = std::move(repondre), id, hote](std::optional<bool> oui) {
    if (oui) retenirReponse(hote, *oui);
    repondreJS(repondre, id, true, std::string(oui == true ? "granted" : "denied"));
  });
}

void notifMontrer(const Demande& d) {
  // Seulement après un oui de l'utilisateur, relu ici : la page ne se l'accorde pas.
  const std::string& hote = d.expediteur.origine.hote;
  if (!d.coquille.notifications || reponseRetenue(hote) != std::optional<bool>(true)) return;
  if (const auto n = decoderNotification(d.message.parametres, hote))
    d.coquille.notifications->montrer(d.expediteur.source, *n);
}

void notifFermer(const Demande& d) {
  if (!d.coquille.notifications || d.message.parametres.empty()) return;
  const auto numero = nlohmann::json::parse(d.message.parametres[0], nullptr, false);
  if (numero.is_number_unsigned()) d.coquille.notifications->fermer(d.expediteur.source, numero.get<uint64_t>());
}

// Rien d’autre que la boîte du système, où l’utilisateur décide ; la coquille la borne.
void imprimer(const Demande& d) {
  if (d.coquille.impression) d.coquille.impression->imprimerPage(d.expediteur.source);
}

using enum Autorite;
constexpr MethodePage table[] = {
    {"config", accueil, false, config_},
    {"ouvrir", accueil, false, ouvrir},
    {"oublier", accueil, false, oublier_},
    {"retour", accueil, false, retour},
    {"reessayer", pageErreur, false, reessayer},
    {"navigateur", pageErreur, false, navigateur},
    {"changer", instancePrincipale, false, changer},
    {"afficherDL", instancePrincipale, false, afficherDL},
    {"annulerDL", instancePrincipale, false, annulerDL},
    {"badge", instancePrincipale, false, badge},
    {"titre", instancePrincipale, false, titre},
    {"notifEtat", instance, true, notifEtat},
    {"notifDemander", instance, true, notifDemander},
    {"notifMontrer", instance, true, notifMontrer},
    {"notifFermer", instance, true, notifFermer},
    {"imprimer", documentPrincipal, true, imprimer},
};

}  // namespace

std::span<const MethodePage> methodesPage() { return table; }

bool autorise(const MethodePage& m, const EtatVue& etat, const Expediteur& e, const messageJS& message) {
  // Chargée d’avance, la page n’est encore celle de personne : rien d’elle n’est reçu.
  if (etat.anticipation) return false;
  if (!e.vuePrincipale && !m.surgissantes) return false;
  if (!e.cadrePrincipal) return false;
  // Le cadre principal de la vue principale : dit par le moteur, ou prouvé par le secret.
  const bool principale = e.vuePrincipale && (e.identifie || memeJeton(message.jeton, jetonPont()));
  const bool instance = estOrigineInstance(e.origine, etat.instance);
  switch (m.autorite) {
    case Autorite::accueil:
      return e.vuePrincipale && etat.surAccueil && etat.documentAccueil &&
             memeJeton(message.jetonPage, etat.jetonAccueil);
    case Autorite::pageErreur:
      return e.vuePrincipale && !etat.jetonErreur.empty() && memeJeton(message.jetonPage, etat.jetonErreur);
    case Autorite::instancePrincipale: return principale && instance;
    case Autorite::instance: return instance && (e.vuePrincipale ? principale : e.identifie);
    case Autorite::documentPrincipal: return principale || (!e.vuePrincipale && e.identifie);
  }
  return false;
}

}  // namespace ixo
