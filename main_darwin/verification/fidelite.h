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

// Une méthode d’instance que la page du protocole déclare, et ses types (sans décalages ;
// « @? » pour un bloc).
struct MethodeProtocoleFidele {
  std::string selecteur;
  std::string types;
  bool requise = false;
  int ligne = 0;
};

struct ProtocoleFidele {
  std::string nom;
  std::string page;
  std::vector<MethodeProtocoleFidele> methodes;
};

// Une fonction ou une constante C d’un cadre, que la coquille prend par son nom (dlsym).
struct SymboleFidele {
  std::string bibliotheque;  // SystemConfiguration, CFNetwork, CoreFoundation ou Foundation
  std::string nom;
  std::string page;  // sous la documentation de sa bibliothèque
  int ligne = 0;
};

struct TableFidelite {
  std::vector<ClasseFidele> classes;
  std::vector<ProtocoleFidele> protocoles;
  std::vector<SymboleFidele> symboles;
};

// Lignes : « classe NOM SUPERCLASSE|- PAGE|interne », puis ses « adopte PROTOCOLE PAGE » et
// « +|- SÉLECTEUR PAGE [surcharge] » ; « protocole NOM PAGE », puis ses « requise|facultative
// SÉLECTEUR TYPES » ; « symbole BIBLIOTHÈQUE NOM PAGE ». « # » commente.
//
// Deux encodages se valent quand l’ABI les passe de même : décalages et qualificatifs ôtés,
// un bloc (« @? ») est un objet, BOOL s’écrit « c » sur x86-64 et « B » sur arm64.
Resultat<TableFidelite> lireFidelite(std::string_view texte);

std::string encodageABI(std::string_view types);

// Le texte de la table, embarqué à la construction.
std::string_view texteFidelite();

}  // namespace ixo
