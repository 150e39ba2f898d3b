#include "main_darwin/liens.h"

#include <utility>

#include "common/repartiteur.h"
#include "main_darwin/etat.h"
#include "main_darwin/messages.h"

namespace ixo {
namespace {

bool demarre = false;
std::string enAttente;

}  // namespace

void ouvrirAdresses(id urls) {
  // Une seule fenêtre principale : de plusieurs adresses, la dernière l’emporte, comme le
  // dernier argument de la ligne de commande.
  const NSUInteger nombre = msg<NSUInteger>(urls, "count");
  if (nombre == 0) return;
  const std::string texte = texteDe(msg<id>(msg<id>(urls, "objectAtIndex:", nombre - 1), "absoluteString"));
  // Ni chaîne démesurée ni adresse vide : lireCible refuserait, inutile de garder.
  if (texte.empty()) return;
  if (!demarre) {
    enAttente = texte;
    return;
  }
  // Entrée du dehors : relue et vérifiée comme un nom tapé, puis ouverte ici.
  ouvrirCible(coquille(), texte);
  msg<void>(fenetre, "makeKeyAndOrderFront:", nil);
  msg<void>(appli, "activateIgnoringOtherApps:", YES);
}

void attendreAdressesDuDemarrage() {
  demarre = false;
  enAttente.clear();
}

std::string prendreAdresseDuDemarrage() {
  demarre = true;
  return std::exchange(enAttente, std::string());
}

}  // namespace ixo
