#pragma once
// Où en est l’utilisateur : un document qui n’est pas de son instance (une autre instance du
// service comprise) se signale par un bandeau au-dessus de lui et par le titre de sa fenêtre.
// Rien n’est bloqué ni redirigé, seulement montré. Tout se décide sur l’origine du document.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/origine.h"

namespace ixo {

struct Bandeau {
  std::string hote;            // en minuscules, sans identifiants ni port ; le texte montré
  std::size_t debutDomaine{};  // où commence, dans hote, le domaine à mettre en avant
  bool chiffre = false;        // https
  bool sansAdresse = false;    // origine opaque : rien à confier au navigateur

  std::string_view avant() const { return std::string_view(hote).substr(0, debutDomaine); }
  std::string_view domaine() const { return std::string_view(hote).substr(debutDomaine); }
  bool operator==(const Bandeau&) const = default;
};

// Le bandeau d’un document de cette origine quand l’instance affichée est nomInstance :
// rien pour l’instance elle-même ; l’hôte pour tout autre (« evil.domaine » aussi) ;
// « page sans adresse » pour une origine opaque, jamais le nom de l’instance. Les pages
// d’ixo (accueil, erreur) n’en ont pas : la coquille ne le demande pas pour elles.
std::optional<Bandeau> bandeauPour(const Origine& origine, std::string_view nomInstance);

// La partie d’un hôte qu’une personne peut enregistrer : les deux derniers libellés, trois
// sous un suffixe partagé connu (co.uk, gouv.fr…) ; une adresse IP reste entière.
std::size_t debutDomaineEnregistrable(std::string_view hote);

// Titre de la fenêtre principale pour un document de cette origine : celui de l’instance pour
// elle, « ixo — HÔTE » pour tout autre, « ixo — page sans adresse » pour une origine opaque.
std::string titrePour(std::string_view nomInstance, const Origine& origine);
std::string titreHote(std::string_view hote);  // « ixo — HÔTE »
// Titre d’une fenêtre surgissante : il porte toujours l’hôte. Pour l’instance, le titre de la
// page puis l’hôte (« Nouveau message — acme.domaine ») ; pour tout autre, l’hôte seul : une
// page ne se donne pas un autre nom.
std::string titrePopupPour(std::string_view nomInstance, const Origine& origine, std::string_view titrePage);

// L’origine du document d’une vue : celle de son adresse ; about:blank (ou rien encore) hérite
// de qui a ouvert la vue, opaque si personne.
Origine origineDocument(std::string_view adresse, const Origine& heritee = {});

inline constexpr std::string_view texteSansAdresse = "page sans adresse";

// Lisibles par les lecteurs d’écran, à côté du cadenas.
inline constexpr std::string_view texteChiffre = "Connexion chiffrée";
inline constexpr std::string_view texteNonChiffre = "Connexion non chiffrée";
inline constexpr std::string_view boutonNavigateur = "Ouvrir dans le navigateur";
inline constexpr std::string_view boutonRevenir = "Revenir à l’instance";

}  // namespace ixo
