#pragma once
// L’entrée de l’application : chargement des cadres, réglages, délégué, configuration
// des vues, fenêtre principale, page d’accueil ou instance, puis la boucle d’AppKit.
#include "main_darwin/chemins.h"

namespace ixo {

// Les cadres du système, dans l’ordre de chargement.
struct Cadres {
  const char* cocoa = cheminCocoa;
  const char* webkit = cheminWebKit;
};

// Le statut de sortie du processus : 0 quand la boucle rend la main ou que la copie
// installée a pris le relais, non nul quand un cadre ou la classe déléguée manque (le
// texte de l’erreur est alors sur la sortie d’erreur, et aucune fenêtre n’existe).
int lancer(int argc, const char* const* argv, const Cadres& cadres = {});

// applicationDidFinishLaunching: : la décision du démarrage (adresse remise au lancement,
// argument, Majuscule), puis la fenêtre devant. Une fois par lancement.
void finirLancement();

}  // namespace ixo
