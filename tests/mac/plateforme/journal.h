#pragma once
// Le journal : chaque message reçu par un objet simulé, du dehors de la plateforme
// (le programme ou le test), avec ses arguments en texte.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Entree {
  const void* receveur = nullptr;
  std::string classe;     // classe du receveur (ou la classe elle-même pour +)
  bool deClasse = false;  // message envoyé à une classe
  std::string selecteur;
  std::vector<std::string> arguments;

  // « -[NSWindow setTitle:] "ixo" », « +[NSEvent modifierFlags] »
  std::string texte() const;
};

std::vector<Entree> journal();
// Les entrées d’un sélecteur, dans l’ordre.
std::vector<Entree> journal(std::string_view selecteur);
// Les textes de toutes les entrées, pour comparer une suite d’un coup.
std::vector<std::string> lignes();
void viderJournal();

// Appelée sur le fil du receveur, à chaque entrée, hors de tout verrou de la plateforme.
void surMessage(std::function<void(const Entree&)> espion);

}  // namespace sim
