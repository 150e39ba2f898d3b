#pragma once
// La table de fidélité de la plateforme simulée (tests/mac/plateforme/fidelite.txt) : chaque
// classe, méthode et protocole qu’elle implémente, avec la page d’Apple qui le déclare pour
// cette classe. Un test la garde égale à ce que la plateforme inscrit ; ixo-verifier la
// compare au vrai runtime d’un Mac.
#include <string>
#include <string_view>
#include <vector>

#include "common/erreur.h"

namespace ixo {

struct MethodeFidele {
  bool deClasse = false;
  std::string selecteur;
  std::string page;
  // Déclarée par un ancêtre ; la page de la classe dit ce qu’elle y fait (init d’une
  // réserve) : sur un Mac, on demande seulement que la classe y réponde.
  bool surcharge = false;
  int ligne = 0;
};

struct AdoptionFidele {
  std::string protocole;
  std::string page;
};

struct ClasseFidele {
  std::string nom;
  std::string superclasse;  // vide pour la racine
  std::string page;         // vide pour une classe interne
  bool interne = false;     // privée chez Apple : sans méthode ici, jamais nommée par la coquille
  std::vector<AdoptionFidele> adoptions;
  std::vector<MethodeFidele> methodes;
  int ligne = 0;
};

struct ProtocoleFidele {
  std::string nom;
  std::string page;
};

// Une fonction C qu’une bibliothèque simulée exporte sous son vrai nom ; le cadre qui la porte
// se lit dans sa page (…/documentation/corefoundation/…).
struct FonctionFidele {
  std::string nom;
  std::string page;
  int ligne = 0;
};

struct TableFidelite {
  std::vector<ClasseFidele> classes;
  std::vector<ProtocoleFidele> protocoles;
  std::vector<FonctionFidele> fonctions;
};

// Lignes : « classe NOM SUPERCLASSE|- PAGE|interne », puis ses « adopte PROTOCOLE PAGE » et
// « +|- SÉLECTEUR PAGE [surcharge] » ; « protocole NOM PAGE » ; « fonction NOM PAGE ». « # »
// commente.
Resultat<TableFidelite> lireFidelite(std::string_view texte);

// Le cadre d’une fonction d’après sa page : « corefoundation », « foundation »…
std::string cadreDeLaPage(std::string_view page);

// Le texte de la table, embarqué à la construction.
std::string_view texteFidelite();

}  // namespace ixo
