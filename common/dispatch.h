#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/notification.h"

namespace ixo {

// Les quelques opérations que le répartiteur des messages de page demande à la coquille.
// Chaque coquille (macOS, Linux) les remplit ; toutes s'appellent sur le fil principal,
// sauf surFilPrincipal, appelable de n'importe quel fil.
struct Coquille {
  std::function<void(const std::string& script)> evalJS;  // dans la vue principale
  std::function<void()> afficherAccueil;
  std::function<void(const std::string& nom)> naviguer;
  std::function<void(std::function<void()>)> surFilPrincipal;
  std::function<void(const std::string& chemin)> revelerFichier;
  // Vrai tant que la vue principale montre la page d'accueil rendue avec ce jeton.
  std::function<bool(const std::string& jeton)> accueilActuel;
  // Le dernier téléchargement a été montré : plus rien à montrer jusqu'au suivant.
  std::function<void()> oublierDernierFichier;
  // La page d’erreur de la vue principale demande un nouvel essai de l’adresse qui a échoué.
  std::function<void()> reessayer{};
  // Elle demande d’ouvrir cette adresse dans le navigateur (un certificat refusé, un portail).
  std::function<void()> navigateurErreur{};

  // Notifications des pages (macOS : WebKit n'en donne pas aux applications) et compte sur
  // l'icône. Absentes, les méthodes correspondantes sont ignorées. source : la vue qui poste.
  std::function<void(const Badge&)> montrerBadge{};
  // Le titre du document principal, quand la coquille ne le voit pas changer elle-même (macOS).
  std::function<void(const std::string& titre)> titreDocument{};
  std::function<void(uint64_t source, const std::string& script)> evalDans{};
  // La question du système, posée une fois par hôte : reponse(vrai) si l'utilisateur accepte,
  // nullopt sans service de notifications (refus qui n'est pas retenu).
  std::function<void(const std::string& hote, std::function<void(std::optional<bool>)> reponse)>
      demanderNotifications{};
  std::function<void(uint64_t source, const NotificationPage& n)> montrerNotification{};
  std::function<void(uint64_t source, uint64_t page)> fermerNotification{};
  // Annule le téléchargement en cours de ce numéro, annoncé dans la vue principale ; rien
  // pour un numéro inconnu ou un téléchargement déjà fini.
  std::function<void(std::uint64_t numero)> annulerTelechargement{};
  // window.print() d’une page, quand le moteur ne le donne pas lui-même (macOS) ; la
  // coquille n’ouvre qu’une boîte à la fois et espace celles que demande une page.
  std::function<void(uint64_t source)> imprimerPage{};
  // Charge cette adresse de l'instance nom (déjà vérifiée et retenue) dans la vue principale.
  std::function<void(const std::string& nom, const std::string& adresse)> ouvrirAdresse{};
  // Quitte l'accueil pour la page d'instance laissée par « Changer d’instance », en arrière
  // dans l'historique, sans nouvelle vérification.
  std::function<void()> revenir{};
};

// L'état de la vue principale au moment où le message arrive.
struct EtatVue {
  bool surAccueil = false;       // dernier appel : afficherAccueil (vrai) ou naviguer (faux)
  bool documentAccueil = false;  // le cadre principal montre le document d'accueil (about:blank)
  std::string jetonAccueil;      // jeton de la page d'accueil affichée en dernier
  std::string dernierFichier;    // dernier téléchargement terminé et pas encore montré, vide sinon
  std::string jetonErreur{};     // jeton de la page d’erreur affichée, vide sans elle
  bool retour = false;           // accueil atteint d'une page d'instance par « Changer d’instance »
  // L'expéditeur : vue principale ou surgissante (macOS seulement), et l'origine de son
  // document principal. Les cadres intérieurs n'arrivent jamais jusqu'ici.
  bool vuePrincipale = true;
  uint64_t source = 0;
  std::string protocole{}, hote{};
};

// Traite le corps d'un message posté au gestionnaire « ixo ». « config », « ouvrir » et
// « oublier » ne sont honorés que de la page d'accueil affichée, reconnue à son jeton
// (surAccueil, documentAccueil et jetonAccueil) ; « changer » et « afficherDL » de tout
// document qui porte le secret du pont (jetonPont), celui du cadre principal de la vue
// principale ; « afficherDL » une fois par téléchargement fini ; « reessayer » du document qui
// porte ce secret et le jeton de la page d’erreur affichée, « navigateur » de même. « badge » et « titre » de ce
// même document quand il est une page du service ; « notifEtat », « notifDemander », « notifMontrer »
// et « notifFermer » de toute page du service, vue principale ou surgissante ; « annulerDL » du
// document qui porte le secret, pour le seul téléchargement en cours dont il donne le numéro ;
// « imprimer » de tout document principal, vue principale ou surgissante, comme window.print().
// « retour » de la page d'accueil affichée, reconnue à son jeton, et seulement quand elle a été
// atteinte d'une instance : il ne mène qu'à la page laissée, jamais à une adresse du message.
void recevoirMessage(const Coquille& coquille, const EtatVue& etat, std::string_view texte);

// Un nom ou une adresse reçus du système (second lancement, lien ixo://) : relus ici comme
// toute entrée du dehors (lireCible), vérifiés hors du fil principal comme un nom tapé, puis
// retenus et ouverts par ouvrirAdresse. Un échec montre l'accueil avec son message. Seule la
// dernière demande aboutit. Fil principal seulement.
void ouvrirCible(const Coquille& coquille, const std::string& texte);

// Lance la vérification d'un « ouvrir » hors du fil principal ; par défaut un fil détaché.
// Remplaçable (tests) ; appelée sur le fil principal seulement. Rend l'ancien lanceur.
using Lanceur = std::function<void(std::function<void()> tache)>;
Lanceur remplacerLanceur(Lanceur nouveau);

}  // namespace ixo
