#pragma once
// ixo-verifier : ce que la coquille tient pour acquis du système, vérifié sur le vrai
// runtime et les vrais cadres d’un Mac en quelques secondes (ici, sur la plateforme
// simulée). Chaque vérification écrit une ligne « ok » ou « ÉCHEC » ; le code de sortie
// dit s’il y a eu un échec.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/nom.h"
#include "main_darwin/objc.h"

namespace ixo {

// Un message que la coquille envoie : la classe de son receveur, et s’il va à la classe.
// Facultatif : la coquille demande avant d’envoyer (systèmes plus anciens).
struct EnvoiCoquille {
  const char* classe;
  const char* selecteur;
  bool deClasse = false;
  bool facultatif = false;
};
extern const std::vector<EnvoiCoquille> envoisCoquille;

// Un symbole C que la coquille cherche par son nom (dlsym), et où elle le cherche.
enum class OuSymbole { runtime, global, systemConfiguration, cfNetwork, coreFoundation };
struct SymboleCoquille {
  const char* nom;
  OuSymbole ou;
  bool chaine = false;  // une constante NSString : sa valeur s’écrit au bilan
};
extern const std::vector<SymboleCoquille> symbolesCoquille;

struct ReglagesVerification {
  bool horsLigne = false;  // le réseau est coupé : le résolveur doit échouer, pas conclure
  bool sansPage = false;  // pas de moteur de page (la plateforme simulée ne joue pas les scripts)
  // Les actions d’édition, que WebKit reçoit pour la page sans que la documentation le dise :
  // la plateforme simulée ne les a pas (--sans-page les laisse aussi).
  bool actionsDeLaPage = true;
  Resolveur resolveur = resoudreSysteme;
  std::string paquet;  // un ixo.app construit : ses dépendances et ses droits
  std::string outilCodesign = "/usr/bin/codesign";
};

// Le nom que le résolveur doit dire introuvable en ligne : « .invalid » n’existe nulle part.
inline constexpr const char* nomAbsent = "ixo-verification.invalid";
// Le gestionnaire auquel la page de vérification poste son adresse.
inline constexpr const char* gestionnaireVerification = "ixoVerification";

extern id vueVerification;  // la vue web de la vérification, une fois créée

// Rend le code de sortie ; quand la page répond, le processus finit dans la boucle
// d’AppKit avec ce code, après le bilan.
int verifierSysteme(const ReglagesVerification& reglages, std::FILE* sortie);

// Les vérifications, une par fichier ; les tests leur donnent d’autres listes.
void verifierEnvois();
void verifierFidelite(std::string_view table);  // le texte de tests/mac/plateforme/fidelite.txt
void verifierSymboles(const std::vector<SymboleCoquille>& symboles = symbolesCoquille);
extern const std::vector<const char*> symbolesSF;  // ceux du bandeau
void verifierSymbolesSF(const std::vector<const char*>& noms = symbolesSF);
void verifierActionsMenus(bool actionsDeLaPage);
// La coquille s’en passe : elle demande avant d’envoyer (systèmes plus anciens). Une classe
// l’est quand tout ce que la coquille lui envoie l’est.
bool envoiFacultatif(std::string_view classe, std::string_view selecteur, bool deClasse);
bool classeFacultative(std::string_view classe);
void verifierPaquet(const std::string& paquet, const std::string& outilCodesign);

}  // namespace ixo
