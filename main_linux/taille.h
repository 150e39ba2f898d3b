#pragma once
#include <string>

namespace ixo {

// Taille de la fenêtre principale gardée d'un lancement à l'autre.
struct TailleFenetre {
  int largeur;
  int hauteur;
  bool maximisee = false;
  bool operator==(const TailleFenetre&) const = default;
};

// Fichier « fenetre.ini » du dossier des réglages.
std::string fichierTaille();

// Taille lue ; absente ou illisible : 1280 × 840. Jamais sous le minimum de 820 × 600.
TailleFenetre lireTaille(const std::string& chemin);
// Écrit le fichier en entier ; un échec est ignoré (la taille par défaut reviendra).
void ecrireTaille(const std::string& chemin, const TailleFenetre& taille);

}  // namespace ixo
