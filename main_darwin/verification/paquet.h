#pragma once
// Un ixo.app construit : les bibliothèques dont son exécutable dépend, architecture par
// architecture (en-têtes Mach-O, universels ou non), et les droits de sa signature.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/erreur.h"

namespace ixo {

struct Tranche {
  std::string architecture;             // « arm64 », « x86_64 », ou le numéro du processeur
  std::vector<std::string> dependances; // chemins des bibliothèques chargées, dans l’ordre
};

// Les tranches d’un exécutable Mach-O (64 bits), lues de ses octets.
Resultat<std::vector<Tranche>> lireDependances(std::string_view octets);

// Une dépendance admise : du système seulement.
bool dependanceSysteme(std::string_view chemin);

// Les clés d’une liste de propriétés XML (celle des droits) et leur valeur : « true »,
// « false », ou le nom de l’élément pour une autre valeur.
Resultat<std::map<std::string, std::string>> lireDroits(std::string_view xml);

// Les droits que doit porter ixo.app : caméra et micro, rien d’autre.
extern const std::map<std::string, std::string> droitsAttendus;

}  // namespace ixo
