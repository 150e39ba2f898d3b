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

// ---- CFRelease, la boucle principale (CFRunLoopGetMain, kCFRunLoopCommonModes) et ses sources,
// que SystemConfiguration et CFNetwork atteignent aussi par leurs dépendances.

// Un objet de CoreFoundation rendu par la plateforme (cible, source de boucle) : CFRelease le
// passe à rendre. Un objet Objective-C pontable (tableau, dictionnaire…) se libère, lui, comme
// par release.
void inscrireObjetCF(const void* objet, void (*rendre)(const void*));

// Une source de boucle (CFRunLoopSourceRef) neuve, au compte 1, que CFRunLoopAddSource programme
// sur la boucle principale et que CFRunLoopRemoveSource en retire.
const void* nouvelleSourceBoucle(std::string description);
bool sourceProgrammee(const void* source);
bool sourceVivante(const void* source);
long sourcesVivantes();

// Un objet des préférences (chaîne, nombre, booléen) que CFRelease rend : faux s’il n’en est pas un.
bool rendrePreference(const void* objet);

}  // namespace sim

extern "C" {
__attribute__((visibility("default"))) extern const void* const kCFRunLoopCommonModes;
__attribute__((visibility("default"))) const void* CFRunLoopGetMain();
}
