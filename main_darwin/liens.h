#pragma once
// Les adresses ixo:// (et https:// de l’instance) que le système remet à l’application.
#include <string>

#include "main_darwin/objc.h"

namespace ixo {

// application:openURLs: — urls : un NSArray de NSURL. Avant la décision du démarrage et tant
// qu’elle attend, la dernière est gardée ; ensuite elle est ouverte dans la fenêtre principale,
// mise devant.
void ouvrirAdresses(id urls);

// Au lancement, avant la boucle : les adresses reçues seront gardées jusqu’à la décision.
void attendreAdressesDuDemarrage();

// Au début de la décision du démarrage : la dernière adresse reçue jusque-là (vide sans
// elle) ; les suivantes sont encore gardées, la décision attendant peut-être le DNS.
std::string prendreAdresseDuDemarrage();

// La décision prise et la fenêtre montrée : la dernière adresse reçue pendant la décision
// (vide sans elle), à ouvrir ; les suivantes seront ouvertes aussitôt.
std::string finirAttenteDesAdresses();

}  // namespace ixo
