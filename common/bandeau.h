#pragma once
// Où en est l’utilisateur : une page hors du service se signale par un bandeau au-dessus
// d’elle et par le titre de sa fenêtre. Rien n’est bloqué ni redirigé, seulement montré.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ixo {

struct Bandeau {
  std::string hote;            // en minuscules, sans identifiants ni port
  std::size_t debutDomaine{};  // où commence, dans hote, le domaine à mettre en avant
  bool chiffre = false;        // https

  std::string_view avant() const { return std::string_view(hote).substr(0, debutDomaine); }
  std::string_view domaine() const { return std::string_view(hote).substr(debutDomaine); }
  bool operator==(const Bandeau&) const = default;
};

// Le bandeau d’une page http ou https dont l’hôte n’est pas du service ; rien pour le
// service, about:blank, une adresse sans hôte ou d’un autre schéma.
std::optional<Bandeau> bandeauPour(std::string_view adresse);

// La partie d’un hôte qu’une personne peut enregistrer : les deux derniers libellés, trois
// sous un suffixe partagé connu (co.uk, gouv.fr…) ; une adresse IP reste entière.
std::size_t debutDomaineEnregistrable(std::string_view hote);

// Titre de la fenêtre principale pour le document à cette adresse : celui de l’instance
// sur le service et sur nos propres pages, « ixo — HÔTE » ailleurs.
std::string titrePour(std::string_view nomInstance, std::string_view adresse);
std::string titreHote(std::string_view hote);  // « ixo — HÔTE »

// Lisibles par les lecteurs d’écran, à côté du cadenas.
inline constexpr std::string_view texteChiffre = "Connexion chiffrée";
inline constexpr std::string_view texteNonChiffre = "Connexion non chiffrée";
inline constexpr std::string_view boutonNavigateur = "Ouvrir dans le navigateur";
inline constexpr std::string_view boutonRevenir = "Revenir à l’instance";

}  // namespace ixo
