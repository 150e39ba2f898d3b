#pragma once
// CoreFoundation simulé : les chaînes et les booléens dont la coquille a besoin, et les
// préférences d’une application telles que le système les donne, imposées par un profil de
// configuration ou non. Les fonctions C du cadre sont exportées sous leurs vrais noms ; le
// programme les prend par dlsym.
#include <string>
#include <variant>

namespace sim {

// Une valeur de préférence, de la sorte qu’un profil (ou « defaults write ») lui donne.
struct NombrePreference {
  long valeur = 0;
};
using ValeurPreference = std::variant<std::string, bool, NombrePreference>;

// Le côté test : la valeur de cette clé pour cette application ; imposee : posée par un
// profil de configuration (CFPreferencesAppValueIsForced répond vrai). Remis à zéro à chaque
// sim::reinitialiser().
void poserPreference(const std::string& application, const std::string& cle, ValeurPreference valeur, bool imposee);

// Les objets créés ou copiés (règle « Create ») et pas encore rendus par CFRelease.
long objetsCFVivants();

}  // namespace sim
