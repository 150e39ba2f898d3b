#pragma once
// Les adresses ixo:// (et https:// de l’instance) que le système remet à l’application.
#include <string>

#include "main_darwin/objc.h"

namespace ixo {

// application:openURLs: — urls : un NSArray de NSURL. Avant la décision du démarrage, la
// dernière est gardée ; ensuite elle est ouverte dans la fenêtre principale, mise devant.
void ouvrirAdresses(id urls);

// Au lancement, avant la boucle : les adresses reçues seront gardées jusqu’à la décision.
void attendreAdressesDuDemarrage();

// À la décision du démarrage : la dernière adresse reçue jusque-là (vide sans elle) ;
// les suivantes seront ouvertes aussitôt.
std::string prendreAdresseDuDemarrage();

}  // namespace ixo
