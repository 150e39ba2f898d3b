#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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
  // Annule le téléchargement en cours de ce numéro, annoncé dans la vue principale ; rien
  // pour un numéro inconnu ou un téléchargement déjà fini.
  std::function<void(std::uint64_t numero)> annulerTelechargement;
};

// L'état de la vue principale au moment où le message arrive.
struct EtatVue {
  bool surAccueil = false;       // dernier appel : afficherAccueil (vrai) ou naviguer (faux)
  bool documentAccueil = false;  // le cadre principal montre le document d'accueil (about:blank)
  std::string jetonAccueil;      // jeton de la page d'accueil affichée en dernier
  std::string dernierFichier;    // dernier téléchargement terminé et pas encore montré, vide sinon
};

// Traite le corps d'un message posté au gestionnaire « ixo ». « config », « ouvrir » et
// « oublier » ne sont honorés que de la page d'accueil affichée, reconnue à son jeton
// (surAccueil, documentAccueil et jetonAccueil) ; « changer » et « afficherDL » de tout
// document qui porte le secret du pont (jetonPont), celui du cadre principal de la vue
// principale ; « afficherDL » une fois par téléchargement fini ; « annulerDL » de même,
// pour le seul téléchargement en cours dont il donne le numéro.
void recevoirMessage(const Coquille& coquille, const EtatVue& etat, std::string_view texte);

// Lance la vérification d'un « ouvrir » hors du fil principal ; par défaut un fil détaché.
// Remplaçable (tests) ; appelée sur le fil principal seulement. Rend l'ancien lanceur.
using Lanceur = std::function<void(std::function<void()> tache)>;
Lanceur remplacerLanceur(Lanceur nouveau);

}  // namespace ixo
