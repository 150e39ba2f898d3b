#pragma once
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
};

// L'état de la vue principale au moment où le message arrive.
struct EtatVue {
  bool surAccueil = false;       // dernier appel : afficherAccueil (vrai) ou naviguer (faux)
  bool documentAccueil = false;  // le cadre principal montre le document d'accueil (about:blank)
  std::string dernierFichier;    // dernier téléchargement terminé, vide sinon
};

// Traite le corps d'un message posté par le cadre principal de la vue principale.
// La coquille a déjà écarté les autres vues et les cadres intérieurs.
// « config », « ouvrir » et « oublier » ne sont honorés que sur le document d'accueil
// lui-même (surAccueil et documentAccueil) ; « changer » toujours ; « afficherDL » dès
// qu'un téléchargement a fini.
void recevoirMessage(const Coquille& coquille, const EtatVue& etat, std::string_view texte);

// Lance la vérification d'un « ouvrir » hors du fil principal ; par défaut un fil détaché.
// Remplaçable (tests) ; appelée sur le fil principal seulement. Rend l'ancien lanceur.
using Lanceur = std::function<void(std::function<void()> tache)>;
Lanceur remplacerLanceur(Lanceur nouveau);

}  // namespace ixo
