#pragma once
// Les avis de la fenêtre principale : ce qu’ixo dit hors de toute page (un téléchargement
// lancé d’un autre site, un lien refusé), sous la barre de titre. Fil principal seulement.
#include <cstdint>
#include <functional>
#include <string>

#include "main_darwin/objc.h"

namespace ixo {

struct Avis {
  std::string titre, texte;
  std::string action{};               // libellé du bouton d’action, vide sans bouton
  std::function<void()> surAction{};  // l’avis s’en va ensuite
  std::uint64_t numero = 0;           // non nul : un même numéro se met à jour sur place
  bool permanent = false;             // sinon, parti au bout de 12 s
};

// Posé caché sur la fenêtre principale, sous le bandeau.
void installerAvis(id fenetre);
// Un avis à la fois : il remplace le précédent, ou met à jour celui de même numéro.
void montrerAvis(const Avis& avis);
void retirerAvis(std::uint64_t numero);
// Actions des boutons et de la minuterie (méthodes du délégué).
void actionAvis();
void fermerAvis();

}  // namespace ixo
