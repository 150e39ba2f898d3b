#pragma once
// La classe déléguée IxoDelegue, créée à l’exécution : délégué de l’application,
// gestionnaire des messages de page, délégué de navigation, d’interface et de
// téléchargement, cible des actions du programme et destinataire de la file.
#include <optional>
#include <vector>

#include "common/erreur.h"
#include "main_darwin/objc.h"

namespace ixo {

// Les protocoles, dans l’ordre d’adoption ; ceux que le système ne connaît pas sont omis.
const std::vector<const char*>& protocolesDelegue();
// Les 24 méthodes, dans l’ordre de leur enregistrement.
std::vector<Methode> methodesDelegue();

// Crée et enregistre la classe sous ce nom, sans en faire d’instance.
Resultat<Class> creerClasseDelegue(const char* nom);

// Enregistre IxoDelegue et pose delegue. Une seule classe par processus : un second appel
// reprend celle-là et son instance.
std::optional<Erreur> enregistrerDelegue();

}  // namespace ixo
