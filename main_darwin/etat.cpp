/*
 * Gives the shared globals their values from before lancer runs: nil objects, false flags, empty
 * strings and maps.
 */
#include "main_darwin/etat.h"

namespace ixo {

id appli = nil;
id delegue = nil;
id fenetre = nil;
id vue = nil;
bool surAccueil = false;
std::string jetonAccueil;
std::string htmlAccueil;
std::string dernierFichier;
std::string instanceCourante;
bool ouverture = false;
std::string jetonErreur;
bool retourInstance = false;
std::map<id, id> fenetresPopup;
std::map<id, std::string> telechargements;

}  // namespace ixo
