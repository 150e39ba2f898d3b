#pragma once
#include <functional>
#include <string>

#include "common/boucle.h"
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

// La décision du démarrage, rendue à suite sur le fil principal : l'instance à ouvrir et la page
// demandée (l'argument peut être un nom, une adresse ixo:// ou https:// de l'instance, lue par
// lireCible), ou un nom vide pour la page d'accueil. Sans rien à vérifier (accueil forcé, rien de
// retenu, argument refusé), suite est appelée avant le retour ; sinon par la boucle, quand la
// vérification répond ou que son échéance passe. Fil principal.
using SuiteDemarrage = std::function<void(Cible cible)>;
void decisionDemarrage(const std::string& argument, bool forcer, const BouclePrincipale& boucle,
                       SuiteDemarrage suite);

// Un lien (ixo:// ou une adresse web) vers une instance que l'utilisateur n'a jamais ouverte :
// le démarrage ne l'ouvre pas de lui-même. La coquille montre l'accueil, puis, la fenêtre
// montrée, passe l'argument à ouvrirCible, qui le demande à l'utilisateur comme tout lien reçu.
// Un nom tapé à la ligne de commande reste ouvert tel quel.
bool lienADemander(const std::string& argument, bool forcer);

// Ce que decisionDemarrage vérifiera avec les mêmes arguments, et ouvrira si la vérification
// répond oui (nom vide s'il n'en vérifiera aucun) ; sans rien vérifier, signaler ni écrire : de
// quoi préparer l'ouverture pendant la vérification (DNS, page chargée cachée).
Cible cibleAVerifier(const std::string& argument, bool forcer);

// Un script qui ne fait rien : évalué sur une vue neuve, il fait lancer par WebKit le
// processus web sans rien charger ni montrer, pendant que la décision attend le DNS.
inline constexpr const char* scriptReveil = "void 0";

}  // namespace ixo
