#pragma once
// Un téléchargement en cours, tel que la notice de la page le montre.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ixo {

inline constexpr std::string_view titreNoticeProgression = "Téléchargement en cours";
inline constexpr std::string_view actionAnnulerTelechargement = "Annuler";

// « 850 octets », « 12,3 Ko », « 4,5 Mo », « 1,2 Go » (puissances de 1024, une décimale).
std::string texteTaille(std::int64_t octets);
// « 42 % » quand la taille est connue (jamais 100 % avant la fin), sinon les octets reçus.
std::string texteProgression(std::int64_t recus, std::int64_t total);

// La notice d'un téléchargement en cours, mise à jour sur place tant que le numéro est
// le même ; son bouton « Annuler » renvoie ce numéro par le pont.
std::string scriptNoticeProgression(std::uint64_t numero, std::string_view nom, std::string_view avancement);
// La notice de ce téléchargement retirée (annulé) ; celle d'un autre reste.
std::string scriptRetirerProgression(std::uint64_t numero);

// L'étiquette de l'icône du Dock pendant les téléchargements : le pourcentage du seul en
// cours quand sa taille est connue, sinon leur nombre ; vide quand il n'y en a aucun.
struct Avancement {
  std::int64_t recus = 0;
  std::int64_t total = 0;  // 0 ou moins : inconnu
};
std::string texteBadgeDock(const std::vector<Avancement>& enCours);
// L'icône n'a qu'une étiquette : celle des téléchargements tant qu'il y en a, sinon le
// compte de la page (notifications), sinon rien.
std::string etiquetteDock(std::string_view telechargements, std::string_view page);

// Le numéro d'un « annulerDL » : des chiffres seulement, sans zéro en tête, non nul.
std::optional<std::uint64_t> lireNumeroTelechargement(std::string_view texte);

}  // namespace ixo
