#pragma once
// Les téléchargements de la session, tels que les liste le sous-menu « Téléchargements »
// de Fenêtre : le plus récent d'abord, borné.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ixo {

// L'élément de la table des menus qui porte la liste (pas un sélecteur : pas de « : »).
inline constexpr std::string_view actionListeTelechargements = "listeTelechargements";
inline constexpr std::string_view titreAucunTelechargement = "Aucun téléchargement";
inline constexpr std::size_t telechargementsListesMax = 20;

enum class EtatTelechargement { enCours, termine, annule, echoue };

struct EntreeTelechargement {
  std::uint64_t numero = 0;
  std::string chemin;
  EtatTelechargement etat = EtatTelechargement::enCours;
  bool operator==(const EntreeTelechargement&) const = default;
};

class ListeTelechargements {
 public:
  // Un téléchargement dont la destination est choisie ; les plus anciens sortent au-delà
  // de la borne.
  void commencer(std::uint64_t numero, std::string chemin);
  // Sa fin ; rien pour un numéro inconnu, et une fin ne se change plus.
  void finir(std::uint64_t numero, EtatTelechargement etat);
  const std::vector<EntreeTelechargement>& entrees() const { return entrees_; }
  // Le fichier que montre l'élément choisi : seulement un téléchargement terminé de la liste.
  std::optional<std::string> aReveler(std::uint64_t numero) const;

 private:
  std::vector<EntreeTelechargement> entrees_;
};

// « rapport.pdf — terminé », « lent.bin — en cours », « — annulé », « — échoué ».
std::string titreEntree(const EntreeTelechargement& e);

// La liste de la session, sur le fil principal de chaque coquille.
ListeTelechargements& listeTelechargements();

}  // namespace ixo
