#pragma once
#include <string>

#include "common/cible.h"

namespace ixo {

struct ArgumentsLancement {
  std::string nom;      // dernier argument qui n'est ni un commutateur ni une option (nom ou adresse)
  bool forcer = false;  // /reset, --reset, /changer ou --changer, en toute casse
  bool version = false; // --version : l'écrire et sortir, avant toute fenêtre
};

// « ixo » suivi du numéro de version de la construction, tel que --version l'écrit.
std::string texteVersion();

ArgumentsLancement argumentsLancement(int argc, const char* const* argv);

// Le nom d'instance à ouvrir, ou le texte vide pour la page d'accueil.
std::string demarrage(const std::string& nom, bool forcer);
// La même décision avec la page demandée : l'argument peut être une adresse ixo:// ou
// https:// de l'instance (lireCible). Nom vide : la page d'accueil.
Cible decisionDemarrage(const std::string& argument, bool forcer);

// Un lien (ixo:// ou une adresse web) vers une instance que l'utilisateur n'a jamais ouverte :
// le démarrage ne l'ouvre pas de lui-même. La coquille montre l'accueil, puis, la fenêtre
// montrée, passe l'argument à ouvrirCible, qui le demande à l'utilisateur comme tout lien reçu.
// Un nom tapé à la ligne de commande reste ouvert tel quel.
bool lienADemander(const std::string& argument, bool forcer);

// Le nom que decisionDemarrage vérifiera avec les mêmes arguments, vide s'il n'en vérifiera aucun ;
// sans rien vérifier, signaler ni écrire : de quoi préparer l'ouverture pendant la vérification.
std::string instanceAVerifier(const std::string& argument, bool forcer);

// Un script qui ne fait rien : évalué sur une vue neuve, il fait lancer par WebKit le
// processus web sans rien charger ni montrer, pendant que la décision attend le DNS.
inline constexpr const char* scriptReveil = "void 0";

}  // namespace ixo
