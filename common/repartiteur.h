#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/boucle.h"
#include "common/notification.h"
#include "common/origine.h"

namespace ixo {

// Ce que le répartiteur des messages de page demande à la coquille, par groupes : un groupe
// est là tout entier ou pas du tout. Tout s'appelle sur le fil principal, sauf
// systeme.boucle.poster, appelable de n'importe quel fil.
struct EtatVue;
struct Coquille {
  // La vue principale.
  struct Vue {
    std::function<void(const std::string& script)> evalJS;
    std::function<void()> afficherAccueil;
    std::function<void(const std::string& nom)> naviguer;
    // Cette adresse de l'instance nom (déjà vérifiée et retenue), dans la vue principale.
    std::function<void(const std::string& nom, const std::string& adresse)> ouvrirAdresse;
    // De l'accueil atteint par « Changer d’instance » à la page d'instance laissée.
    std::function<void()> revenir;
    // La page d’erreur demande un nouvel essai de l’adresse qui a échoué.
    std::function<void()> reessayer;
    // Elle demande d’ouvrir cette adresse dans le navigateur (un certificat refusé, un portail).
    std::function<void()> navigateurErreur;
    // Vrai tant que la vue principale montre la page d'accueil rendue avec ce jeton.
    std::function<bool(const std::string& jeton)> accueilActuel;
    // L'état de la vue maintenant (une vérification qui finit tard le relit).
    std::function<EtatVue()> etat;
  } vue;
  struct Systeme {
    // La boucle principale, où la vérification d'un nom garde son échéance et rend son issue.
    BouclePrincipale boucle;
    // Une question modale sur la fenêtre principale ; suite(vrai) pour le premier bouton.
    std::function<void(const std::string& titre, const std::string& texte, const std::string& oui,
                       const std::string& non, std::function<void(bool)> suite)>
        confirmer;
    // Un avis dans la fenêtre elle-même, hors de toute page : la page reste.
    std::function<void(const std::string& titre, const std::string& texte)> aviser;
  } systeme;
  struct Telechargements {
    std::function<void(const std::string& chemin)> revelerFichier;
    // Le dernier téléchargement a été montré : plus rien à montrer jusqu'au suivant.
    std::function<void()> oublierDernierFichier;
    // Annule le téléchargement en cours de ce numéro ; rien pour un autre.
    std::function<void(std::uint64_t numero)> annuler;
  };
  std::optional<Telechargements> telechargements{};
  // Le compte sur l'icône ; titreDocument quand la coquille ne voit pas le titre changer (macOS).
  struct Compte {
    std::function<void(const Badge&)> montrerBadge;
    std::function<void(const std::string& titre)> titreDocument;
  };
  std::optional<Compte> compte{};
  // Les notifications des pages, là où le moteur n'en donne pas (macOS). source : la vue qui poste.
  struct Notifications {
    std::function<void(std::uint64_t source, const std::string& script)> evalDans;
    // La question du système, une fois par hôte : reponse(vrai) si l'utilisateur accepte,
    // nullopt sans service de notifications (refus qui n'est pas retenu).
    std::function<void(const std::string& hote, std::function<void(std::optional<bool>)> reponse)> demander;
    std::function<void(std::uint64_t source, const NotificationPage& n)> montrer;
    std::function<void(std::uint64_t source, std::uint64_t page)> fermer;
  };
  std::optional<Notifications> notifications{};
  // window.print(), là où le moteur ne le donne pas (macOS) ; la coquille le borne.
  struct Impression {
    std::function<void(std::uint64_t source)> imprimerPage;
  };
  std::optional<Impression> impression{};
};

// L'état de la vue principale au moment où le message arrive.
struct EtatVue {
  bool surAccueil = false;       // dernier appel : afficherAccueil (vrai) ou naviguer (faux)
  bool documentAccueil = false;  // le cadre principal montre le document d'accueil (about:blank)
  std::string jetonAccueil;      // jeton de la page d'accueil affichée en dernier
  std::string dernierFichier;    // dernier téléchargement terminé et pas encore montré, vide sinon
  std::string jetonErreur{};     // jeton de la page d’erreur affichée, vide sans elle
  bool retour = false;           // accueil atteint d'une page d'instance par « Changer d’instance »
  std::string instance{};        // le nom de l'instance de l'utilisateur, vide avant la première
  bool anticipation = false;     // la page du démarrage se charge avant la fin de sa vérification
};

// Qui poste, tel que la coquille le sait, jamais tel que la page le dit.
struct Expediteur {
  // Vrai quand le moteur dit lui-même quelle vue, quel cadre et quelle origine postent
  // (WKScriptMessage sur macOS). Faux sous Linux, où seul le secret du pont prouve le cadre
  // principal de la vue principale.
  bool identifie = false;
  bool vuePrincipale = true;   // faux : une fenêtre surgissante
  bool cadrePrincipal = true;  // faux : un cadre intérieur
  std::uint64_t source = 0;
  // L'origine du document qui poste : WKFrameInfo sur macOS ; sous Linux, celle du document
  // validé de la vue principale (le secret du pont prouve alors que c'est lui qui poste).
  Origine origine{};
};

// Traite le corps d'un message posté au gestionnaire « ixo », selon la table des méthodes
// (common/methodes.h) : ce qu'elle n'autorise pas n'est ni traité ni répondu.
void recevoirMessage(const Coquille& coquille, const EtatVue& etat, const Expediteur& expediteur,
                     std::string_view texte);

// Un nom ou une adresse reçus du système (second lancement, lien ixo://) : relus comme toute
// entrée du dehors (lireCible) ; une instance que l'utilisateur n'a jamais ouverte est d'abord
// demandée ; vérifiée comme un nom tapé, puis retenue et ouverte. Un
// refus ou un échec est dit en place (un avis) quand une instance est affichée, sinon par
// l'accueil. Seule la dernière demande aboutit. Fil principal seulement.
void ouvrirCible(const Coquille& coquille, const std::string& texte);

// Titre et textes des avis et questions d'ouverture par lien.
inline constexpr std::string_view titreLienNonOuvert = "Lien non ouvert";
inline constexpr std::string_view titreAutreInstance = "Ouvrir une autre instance ?";
inline constexpr std::string_view boutonOuvrirInstance = "Ouvrir l’instance";
std::string texteQuestionAutreInstance(std::string_view nom);

}  // namespace ixo
