/*
 * Keeps the session's downloads newest first, settles each entry once, and gives back a path only
 * for one that finished. Entries are matched by number, so the end of a download already pushed
 * out by the limit changes nothing.
 */
#include "common/liste_telechargements.h"

#include "common/telechargement.h"

namespace ixo {

void ListeTelechargements::commencer(std::uint64_t numero, std::string chemin) {
  entrees_.insert(entrees_.begin(), {numero, std::move(chemin), EtatTelechargement::enCours});
  // Shrinking drops from the back, where the oldest entries sit: the 21st insertion evicts the
  // first.
  if (entrees_.size() > telechargementsListesMax) entrees_.resize(telechargementsListesMax);
}

void ListeTelechargements::finir(std::uint64_t numero, EtatTelechargement etat) {
  for (auto& e : entrees_)
    if (e.numero == numero && e.etat == EtatTelechargement::enCours) e.etat = etat;
}

std::optional<std::string> ListeTelechargements::aReveler(std::uint64_t numero) const {
  for (const auto& e : entrees_)
    if (e.numero == numero) return e.etat == EtatTelechargement::termine ? std::optional(e.chemin) : std::nullopt;
  return std::nullopt;
}

std::string titreEntree(const EntreeTelechargement& e) {
  const char* etat = "en cours";
  switch (e.etat) {
    case EtatTelechargement::termine: etat = "terminé"; break;
    case EtatTelechargement::annule: etat = "annulé"; break;
    case EtatTelechargement::echoue: etat = "échoué"; break;
    case EtatTelechargement::enCours: break;
  }
  return std::string(nomDeChemin(e.chemin)) + " — " + etat;
}

ListeTelechargements& listeTelechargements() {
  // Never destroyed, so code still running during exit can keep using the reference.
  static ListeTelechargements* liste = new ListeTelechargements;
  return *liste;
}

}  // namespace ixo
