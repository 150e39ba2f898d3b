#pragma once
// Un chargement du cadre principal qui échoue avant tout contenu : l’ouverture de
// l’instance revient à l’accueil ; tout autre échec montre notre page d’erreur en place,
// à l’adresse qui a échoué, et ixo réessaie de lui-même.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/navigation.h"

namespace ixo {

enum class SuiteEchec {
  ignorer,     // annulé, ou l’accueil lui-même : rien à montrer
  accueil,     // le chargement qui ouvrait l’instance : l’accueil et son message
  pageErreur,  // la page d’erreur en place, dans la fenêtre de la vue
};

// ouverture : la vue principale n’a encore validé aucun document depuis naviguer.
SuiteEchec suiteEchec(bool vuePrincipale, bool surAccueil, bool ouverture, std::string_view domaine,
                      std::int64_t code, std::span<const EchecIgnore> ignores);

// D’où vient l’échec, pour le dire à l’utilisateur.
enum class Faute { reseau, serveur, proxy, certificat, inconnue };

// La raison d’un échec en français, d’après le domaine et le code de l’erreur du moteur
// (WebKitGTK : GIO, résolveur, TLS, libsoup, WebKit ; macOS : NSURLErrorDomain, CFNetwork,
// POSIX). texte commence par une minuscule et n’a pas de point final.
struct RaisonEchec {
  std::string_view texte;
  Faute faute;
  bool operator==(const RaisonEchec&) const = default;
};
RaisonEchec raisonEchec(std::string_view domaine, std::int64_t code);

// Un certificat refusé n’est pas réessayé en boucle : seul un changement du réseau le retente.
inline bool reessaiAutomatique(Faute f) { return f != Faute::certificat; }

// « Impossible d’ouvrir l’instance : » suivi de la raison en français ; le texte du moteur
// seulement quand la raison n’est pas connue.
std::string messageEchecChargement(std::string_view domaine, std::int64_t code, std::string_view description);

// Attente avant l’essai suivant : 2, 4, 8… s, jamais plus de 60 s.
std::chrono::seconds delaiReprise(unsigned essai);

// Ce qu’une vue sait de sa page d’erreur. La coquille note l’échec et, quand echec le dit,
// charge la page ; puis elle dit chaque document validé : le premier après le chargement de
// la page est notre page, tout autre veut dire que l’utilisateur est ailleurs, et les essais
// s’arrêtent. Un essai qui échoue encore, notre page affichée, la met à jour en place : ni
// nouveau document ni nouvelle entrée d’historique, et l’essai qui réussit remplace l’entrée.
class Reprise {
 public:
  // Un échec à cette adresse ; le même qu’avant allonge l’attente. Vrai : notre page est à
  // charger ; faux : elle est déjà le document de la vue, à mettre à jour (scriptMajErreur).
  bool echec(std::string adresse);
  // Un document vient d’être validé dans la vue. Faux : ce n’était pas notre page.
  bool documentValide();
  // Plus d’essai : la page est quittée ou la vue s’en va.
  void arreter();

  bool active() const { return !adresse_.empty(); }
  bool pageMontree() const { return pageMontree_; }
  const std::string& adresse() const { return adresse_; }
  std::chrono::seconds delai() const { return delaiReprise(essai_); }

 private:
  std::string adresse_;
  unsigned essai_ = 0;
  bool pageAttendue_ = false;
  bool pageMontree_ = false;
};

// Ce que montre notre page, à son chargement comme à chaque mise à jour.
struct EtatPageErreur {
  enum class Genre { echec, certificat, arret };
  Genre genre = Genre::echec;
  std::string adresse;  // celle qui a échoué (ou dont la page s’est arrêtée)
  RaisonEchec raison{"", Faute::inconnue};
  std::string detail;                    // le texte du moteur, tel quel
  std::chrono::seconds attente{0};       // avant l’essai suivant ; 0 : pas d’essai programmé
  bool memoire = false;                  // arret : le système a manqué de mémoire
};

// L’état d’un échec de chargement : la raison, et l’attente si l’essai est programmé.
EtatPageErreur etatEchec(std::string adresse, std::string_view domaine, std::int64_t code, std::string detail,
                         std::chrono::seconds attente);

// La page d’erreur, le jeton de cet affichage ; principale : fenêtre principale
// (« Changer d’instance », « Ouvrir dans le navigateur », et les essais passent par
// l’application), sinon « Réessayer » recharge l’adresse en place.
std::string pageErreur(const EtatPageErreur& etat, std::string_view jeton, bool principale);
// Le script qui met notre page affichée à jour en place (nouvelle raison, nouvelle attente).
std::string scriptMajErreur(const EtatPageErreur& etat);

// Le réseau est revenu : l’accueil retente une fois l’échec de connexion qu’il montre.
inline constexpr const char* scriptRetourReseau = "window.__ixoReseau&&window.__ixoReseau()";

// Le processus web d’une vue s’est arrêté. Une fois seulement par minute la page revient
// d’elle-même ; un arrêt de plus dans la minute montre notre page, et « Recharger ».
class Arrets {
 public:
  using Horloge = std::chrono::steady_clock;
  static constexpr std::chrono::seconds intervalle{60};
  // Vrai : recharger tout de suite ; faux : montrer notre page.
  bool arret(Horloge::time_point maintenant);

 private:
  bool vu_ = false;
  Horloge::time_point dernier_{};
};

}  // namespace ixo
