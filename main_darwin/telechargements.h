#pragma once
// Téléchargements : destination dans le dossier Téléchargements, notices dans la page.
#include <cstdint>

#include "main_darwin/objc.h"

namespace ixo {

void suivreTelechargement(id telechargement);  // une navigation devenue téléchargement
// fin : bloc void (^)(NSURL*), appelé une fois exactement.
void choisirDestination(id telechargement, id nomSuggere, id fin);
void telechargementFini(id telechargement);
void telechargementEchoue(id telechargement, id erreur);
// À chaque tour du minuteur : la notice de chaque téléchargement en cours, si son texte change.
void releverProgressions();
// Plus rien en cours : destinations, notices et minuteur oubliés.
void oublierTelechargements();
// Un élément du sous-menu « Téléchargements » choisi (son étiquette) : le fichier terminé
// est montré dans le Finder ; rien pour un autre.
void afficherTelechargement(NSInteger numero);
// « Annuler » de la notice : le téléchargement en cours de ce numéro, déjà annoncé.
void annulerTelechargement(std::uint64_t numero);

}  // namespace ixo
