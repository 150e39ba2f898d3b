#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "common/erreur.h"

namespace ixo {

// Ce qu'un lancement ou un lien demande d'ouvrir : une instance, et la page de celle-ci.
struct Cible {
  std::string nom;      // normalisé, pas encore vérifié par DNS
  std::string adresse;  // toujours « https:// » + nom + « . » + domaine, puis « / » et la suite
  bool operator==(const Cible&) const = default;
};

// Au-delà, un lien est refusé avant toute analyse.
inline constexpr std::size_t longueurMaxLien = 8192;

// Un nom, une adresse ixo://NOM/CHEMIN?REQUETE#FRAGMENT ou https://NOM.domaine/… → la cible,
// ou le message français à montrer. Le nom suit normaliser (mêmes messages) ; le chemin ne
// peut jamais changer l'hôte : un lien qui en sortirait est refusé. Autre schéma avec
// « :// » : seul son hôte compte, comme pour un nom tapé.
Resultat<Cible> lireCible(std::string_view texte);

}  // namespace ixo
