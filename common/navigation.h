#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ixo {

// Valeurs des décisions de navigation et de réponse, telles que WebKit les attend.
enum class Politique : std::intptr_t { annuler = 0, autoriser = 1, telecharger = 2 };

// Ce que la coquille fait : confier adresseSysteme au système quand elle n'est pas vide
// (messagerie, réunion, ou navigateur par défaut), puis répondre politique.
struct DecisionNavigation {
  Politique politique = Politique::autoriser;
  std::string adresseSysteme;
  bool operator==(const DecisionNavigation&) const = default;
};

// mailto, tel, msteams, zoommtg, en toute casse.
bool estSchemaExterne(std::string_view schema);

// Avant chaque navigation. attributTelechargement : le lien porte l'attribut download.
DecisionNavigation deciderAction(bool wkDownload, bool attributTelechargement,
                                 std::string_view schema, std::string_view adresse);

// D'où vient une action qui confierait une adresse au système. WebKitGTK ne dit pas quel
// cadre navigue : « inconnu ».
enum class Cadre { principal, interieur, inconnu };

// Ce qu'une fenêtre (sa vue) a déjà confié au système. Une page ne peut pas faire lancer
// un programme en boucle : au plus un schéma par seconde et par fenêtre, et de même une
// adresse pour le navigateur ; un cadre intérieur seulement sur un clic ; le cadre principal
// sans clic (une page de réunion qui renvoie d'elle-même vers son application) ; d'un cadre
// inconnu sans clic, une fois par document.
class LimiteSysteme {
 public:
  using Horloge = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds intervalle{1000};

  // Un schéma externe (messagerie, réunion) : vrai s'il peut partir maintenant.
  bool autoriserSchema(Horloge::time_point maintenant, Cadre cadre, bool clic);
  // Une fenêtre sans taille pour un autre site, vers le navigateur par défaut.
  bool autoriserNavigateur(Horloge::time_point maintenant);
  // Un nouveau document principal s'est validé dans la vue.
  void nouveauDocument() { sansClicPris_ = false; }

 private:
  static bool espace(std::optional<Horloge::time_point>& dernier, Horloge::time_point maintenant);
  std::optional<Horloge::time_point> dernierSchema_, dernierNavigateur_;
  bool sansClicPris_ = false;
};

// Content-Disposition qui commence par « attachment » (casse ignorée, dix caractères au moins).
bool estPieceJointe(std::string_view contentDisposition);

// À l'arrivée de la réponse. contentDisposition n'est lu que pour une réponse HTTP.
DecisionNavigation deciderReponse(bool wkDownload, bool typeAffichable, bool reponseHTTP,
                                  std::string_view contentDisposition, std::string_view adresse);

// Un échec de chargement sans suite pour l'utilisateur ; domaine vide : tout domaine.
struct EchecIgnore {
  std::string_view domaine;
  std::int64_t code;
};

// macOS : annulé (-999) et interrompu par une décision (102), quel que soit le domaine.
inline constexpr EchecIgnore echecsIgnoresMac[] = {{"", -999}, {"", 102}};
// WebKitGTK : mêmes faits, d'autres codes, chacun dans son domaine.
inline constexpr EchecIgnore echecsIgnoresLinux[] = {
    {"WebKitNetworkError", 302},  // WEBKIT_NETWORK_ERROR_CANCELLED
    {"WebKitPolicyError", 102},   // WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE
    {"WebKitMediaError", 204},    // WEBKIT_MEDIA_ERROR_WILL_HANDLE_LOAD
};

// « Impossible d’ouvrir l’instance : » suivi de la description du système.
std::string messageEchecChargement(std::string_view description);

}  // namespace ixo
