#pragma once
// Les avis de la fenêtre principale : ce qu'ixo dit hors de toute page (un téléchargement
// lancé d'un autre site, un lien refusé), en bas à droite, par-dessus la vue.
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <string>

namespace ixo {

struct Avis {
  std::string titre, texte;
  std::string action{};               // libellé du bouton d'action, vide sans bouton
  std::function<void()> surAction{};  // l'avis s'en va ensuite
  std::uint64_t numero = 0;           // non nul : un même numéro se met à jour sur place
  bool permanent = false;             // sinon, parti au bout de 12 s
};

// Le contenu de la fenêtre principale, sous ses avis.
GtkWidget* habillerAvis(GtkWidget* contenu);
// Un avis à la fois : il remplace le précédent, ou met à jour celui de même numéro.
void montrerAvis(const Avis& avis);
// Retire l'avis de ce numéro s'il est celui qui est montré.
void retirerAvis(std::uint64_t numero);
// Le titre et le texte de l'avis montré (vide sans avis), pour les lecteurs d'écran et les tests.
std::string texteAvis();

}  // namespace ixo
