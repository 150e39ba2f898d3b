#pragma once
// Les méthodes que les pages peuvent demander au programme, chacune avec l'autorité qu'il
// lui faut. Le répartiteur refuse tout ce que cette table n'autorise pas : une méthode
// nouvelle ne passe pas sans dire qui peut l'appeler.
#include <span>
#include <string_view>

#include "common/repartiteur.h"
#include "common/pont.h"

namespace ixo {

enum class Autorite {
  accueil,            // la page d'accueil d'ixo affichée, reconnue au jeton de cet affichage
  pageErreur,         // la page d'erreur d'ixo affichée, reconnue au jeton de cet affichage
  // le document de l'instance dans le cadre principal de la vue principale : WebKit le dit
  // (macOS), ou le secret du pont le prouve (Linux, qui ne le donne qu'à ce document)
  instancePrincipale,
  instance,           // une page de l'instance, vue principale ou fenêtre surgissante
  documentPrincipal,  // tout document principal, d'où qu'il vienne
};

struct Demande {
  const Coquille& coquille;
  const EtatVue& etat;
  const Expediteur& expediteur;
  messageJS& message;
};

struct MethodePage {
  std::string_view nom;
  Autorite autorite;
  bool surgissantes;  // une fenêtre surgissante peut l'appeler
  void (*traiter)(const Demande&);
};

std::span<const MethodePage> methodesPage();

// Vrai quand cet expéditeur a l'autorité de la méthode pour ce message.
bool autorise(const MethodePage& methode, const EtatVue& etat, const Expediteur& expediteur,
              const messageJS& message);

}  // namespace ixo
