#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/origine.h"

namespace ixo {

// Notifications des pages et compte sur l’icône : les règles communes aux deux coquilles.

enum class DecisionNotifications { demander, accorder, refuser };

// Seule l’instance de l’utilisateur notifie sous son nom : toute autre page, une autre
// instance du service comprise, est refusée sans question ; l’instance reçoit la réponse
// retenue pour son hôte, sinon la question est posée. Sans service de notifications sur la
// machine, le refus évite une question dont la réponse ne servirait à rien.
DecisionNotifications deciderNotifications(const Origine& origine, std::string_view nomInstance,
                                           std::optional<bool> retenue, bool serviceDisponible);

// Réponses retenues, par hôte d’instance (en minuscules), dans notifications.json à côté
// de config.json : { "acme.domaine": "autorisees", "beta.domaine": "refusees" }.
inline constexpr std::string_view nomFichierNotifications = "notifications.json";
inline constexpr size_t reponsesRetenuesMax = 256;
using ReponsesNotifications = std::map<std::string, bool>;
// Un fichier abîmé ou étranger ne donne rien : les questions seront reposées.
ReponsesNotifications decoderReponses(std::string_view texte);
std::string encoderReponses(const ReponsesNotifications& reponses);
std::string fichierNotifications();
ReponsesNotifications lireReponses();
std::optional<bool> reponseRetenue(std::string_view hote);
// Seuls les hôtes du service sont retenus ; le fichier est remplacé d’un coup. Faux si
// l’écriture échoue : rien n’est retenu, la question sera posée à nouveau.
bool retenirReponse(std::string_view hote, bool autorisee);

// Textes montrés : le titre nomme l’instance ; chaque texte est borné en octets, coupé
// sur un caractère entier.
inline constexpr size_t titreNotificationMax = 200;
inline constexpr size_t corpsNotificationMax = 1000;
std::string nomInstanceDe(std::string_view hote);  // « acme » pour acme.domaine
std::string borner(std::string_view texte, size_t max);
// « acme — Nouveau message », ou « acme » seul quand la page ne donne pas de titre.
std::string titreNotification(std::string_view hote, std::string_view titrePage);
// La question posée la première fois : son titre, puis son texte.
std::string titreQuestionNotifications(std::string_view hote);
std::string texteQuestionNotifications(std::string_view hote);
inline constexpr std::string_view boutonAutoriser = "Autoriser";
inline constexpr std::string_view boutonRefuser = "Refuser";

// L’élément du menu de l’application qui rend la réponse réversible, pour l’instance affichée :
// coché quand ses notifications sont autorisées, grisé sans instance.
struct ElementNotifications {
  std::string titre;
  bool actif = false;
  bool coche = false;
  bool operator==(const ElementNotifications&) const = default;
};
inline constexpr std::string_view titreNotificationsSansInstance = "Notifications";
// hote : l’hôte de l’instance affichée, vide sans elle (accueil).
ElementNotifications elementNotifications(std::string_view hote, std::optional<bool> retenue);
// Ce que choisir l’élément retient : autorisées, sauf si elles l’étaient déjà.
bool reponseBasculee(std::optional<bool> retenue);
// Évalué dans les pages de l’instance quand la réponse change, là où ce script fournit
// Notification (macOS) : Notification.permission suit sans rechargement.
std::string scriptEtatNotifications(bool autorisees);

// Les notifications vivantes : identifiant natif, remplacement par « tag », plafonds.
class RegistreNotifications {
 public:
  using Horloge = std::chrono::steady_clock;
  static constexpr size_t vivantesMax = 20;  // au-delà, la plus ancienne est retirée
  static constexpr size_t rafaleMax = 10;    // par source et par fenêtre de temps
  static constexpr std::chrono::seconds fenetreRafale{10};
  static constexpr size_t tagMax = 256;

  struct Ajout {
    std::string id;                     // identifiant natif ; le même pour un tag repris
    bool remplace = false;              // une notification de même tag était vivante
    std::vector<std::string> retirees;  // à retirer du système (plafond atteint)
  };
  struct Entree {
    uint64_t source = 0;  // la vue qui l’a postée, selon la coquille
    uint64_t page = 0;    // le numéro que la page ou WebKit lui donne
  };

  // Rien si la source a trop posté récemment.
  std::optional<Ajout> ajouter(Horloge::time_point maintenant, uint64_t source, std::string_view hote,
                               std::string_view tag, uint64_t page);
  std::optional<Entree> trouver(std::string_view id) const;
  // L’identifiant natif d’une notification de la page, vide si elle n’est plus vivante.
  std::string idDe(uint64_t source, uint64_t page) const;
  void retirer(std::string_view id);
  // La vue s’en va : ses notifications sont à retirer.
  std::vector<std::string> retirerSource(uint64_t source);
  size_t taille() const { return ordre_.size(); }

 private:
  struct Vivante {
    Entree entree;
    std::string cle;  // hôte + tag, vide sans tag
  };
  std::map<std::string, Vivante, std::less<>> vivantes_;
  std::deque<std::string> ordre_;  // du plus ancien au plus récent
  std::map<uint64_t, std::deque<Horloge::time_point>> rafales_;
  uint64_t compteur_ = 0;
};

// Une notification telle que la page la poste (textes déjà bornés).
struct NotificationPage {
  uint64_t page = 0;  // numéro donné par le script de la page
  std::string hote, titre, corps, tag, icone;
  bool silencieux = false;
};
// Paramètres de « notifMontrer » : [numéro, titre, corps, tag, icône, silencieux] ; rien si
// le numéro manque. L'icône n'est gardée que si c'est une adresse https.
std::optional<NotificationPage> decoderNotification(const std::vector<std::string>& params, std::string_view hote);

// Le script des pages, injecté au début du document principal juste après le pont ; avec
// Notification seulement là où le moteur n'en donne pas aux applications (macOS).
std::string scriptNotifications(bool avecNotification);
// Évalué dans la vue qui a posté quand l'utilisateur clique sa notification.
std::string scriptClicNotification(uint64_t page);

// Le compte sur l’icône : la dernière valeur de l’API Badging si la page s’en sert, sinon
// le « (N) » en tête du titre du document.
struct Badge {
  bool drapeau = false;  // setAppBadge() sans nombre : une marque sans chiffre
  uint64_t nombre = 0;
  bool operator==(const Badge&) const = default;
};
inline constexpr uint64_t badgeMax = 99999;
// Paramètre de setAppBadge tel que le pont le poste (texte JSON brut) : absent ou null, une
// marque ; un entier de 0 à 2^53 - 1, ce nombre (borné à badgeMax) ; rien pour le reste.
std::optional<Badge> decoderBadge(const std::vector<std::string>& params);
uint64_t compteTitre(std::string_view titre);
Badge badgeAffiche(const std::optional<Badge>& api, std::string_view titre);
// Étiquette du Dock : vide pour rien, « • » pour une marque, le nombre sinon.
std::string texteBadge(const Badge& b);

}  // namespace ixo
