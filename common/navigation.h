#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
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

// Ce qu'un arbre de fenêtres (la vue et les fenêtres surgissantes nées d'elle, à tout
// niveau) a déjà confié au système. Une page ne peut pas faire lancer un programme en
// boucle : au plus un schéma par seconde et par arbre, et de même une adresse pour le
// navigateur. Un cadre intérieur seulement sur un clic. Sans clic, le cadre principal ou un
// cadre inconnu une fois (une page de réunion qui renvoie d'elle-même vers son application),
// puis plus rien jusqu'à un document amené par un geste de l'utilisateur : une page qui se
// recharge, se fait recharger ou ouvre des fenêtres n'en regagne pas.
class LimiteSysteme {
 public:
  using Horloge = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds intervalle{1000};

  // Un schéma externe (messagerie, réunion) : vrai s'il peut partir maintenant.
  bool autoriserSchema(Horloge::time_point maintenant, Cadre cadre, bool clic);
  // Une fenêtre sans taille pour un autre site, vers le navigateur par défaut.
  bool autoriserNavigateur(Horloge::time_point maintenant);
  // Un nouveau document principal s'est validé dans une fenêtre de l'arbre ; parGeste : la
  // navigation qui l'a amené venait d'un geste de l'utilisateur.
  void nouveauDocument(bool parGeste) {
    if (parGeste) sansClicPris_ = false;
  }

 private:
  static bool espace(std::optional<Horloge::time_point>& dernier, Horloge::time_point maintenant);
  std::optional<Horloge::time_point> dernierSchema_, dernierNavigateur_;
  bool sansClicPris_ = false;
};

// Une limite par arbre de fenêtres, chaque vue désignée par sa poignée (Vue) : une fenêtre
// surgissante partage celle de la vue qui l'ouvre, si bien qu'une page qui ouvre des
// fenêtres ne se fait pas de nouvelles parts.
template <typename Vue>
class LimitesParArbre {
 public:
  // Celle de l'arbre de v ; une vue jamais vue commence un arbre.
  LimiteSysteme& de(Vue v) {
    auto& l = limites_[v];
    if (!l) l = std::make_shared<LimiteSysteme>();
    return *l;
  }
  // La nouvelle vue entre dans l'arbre de l'ouvrante.
  void heriter(Vue ouvrante, Vue nouvelle) {
    de(ouvrante);
    limites_[nouvelle] = limites_[ouvrante];
  }
  // La vue s'en va ; l'arbre reste tant qu'une de ses vues vit.
  void oublier(Vue v) { limites_.erase(v); }

 private:
  std::map<Vue, std::shared_ptr<LimiteSysteme>> limites_;
};

// Les navigations qu'une vue a laissé partir depuis son dernier document validé, avec leur
// geste : au document suivant, on retrouve par son adresse celle qui l'a amené (WebKitGTK ne
// dit pas quel cadre navigue, ni quelle navigation se valide ; il donne à une redirection le
// geste de la navigation qu'elle poursuit). Borné : une page qui navigue sans fin n'occupe
// que les dernières places.
class GestesNavigation {
 public:
  static constexpr size_t retenuesMax = 16;
  void decidee(std::string_view adresse, bool geste);
  // Le document de cette adresse s'est validé : vrai si une navigation vers elle venait d'un
  // geste. Les navigations retenues s'effacent, celle-ci et les autres.
  bool documentValide(std::string_view adresse);

 private:
  std::deque<std::pair<std::string, bool>> retenues_;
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
