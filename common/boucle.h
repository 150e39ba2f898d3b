#pragma once
// La boucle principale de la coquille, vue du commun : y déposer une tâche d'un autre fil, et
// y faire tourner une tâche un délai passé. GLib sous Linux, la boucle d'AppKit sous macOS ;
// les tests en donnent une à eux.
#include <chrono>
#include <functional>

namespace ixo {

struct BouclePrincipale {
  // De n'importe quel fil ; la tâche tourne ensuite sur le fil principal, jamais sur place.
  std::function<void(std::function<void()> tache)> poster;
  // Fil principal : la tâche y tourne une fois, ce délai passé, à moins que la fonction rendue
  // (fil principal aussi) l'annule avant ; après, l'annulation ne fait rien.
  std::function<std::function<void()>(std::chrono::milliseconds delai, std::function<void()> tache)> minuteur;
};

}  // namespace ixo
