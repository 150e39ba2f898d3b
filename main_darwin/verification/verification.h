#pragma once
// ixo-verifier : ce que la coquille tient pour acquis du système, vérifié sur le vrai
// runtime et les vrais cadres d’un Mac en quelques secondes (ici, sur la plateforme
// simulée). Chaque vérification écrit une ligne « ok » ou « ÉCHEC » ; le code de sortie
// dit s’il y a eu un échec.
#include <cstdio>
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

struct ReglagesVerification {
  bool horsLigne = false;  // le réseau est coupé : le résolveur doit échouer, pas conclure
  bool sansPage = false;   // pas de vue web (la plateforme simulée ne joue pas les scripts)
  Resolveur resolveur = resoudreSysteme;
};

// Le nom que le résolveur doit dire introuvable en ligne : « .invalid » n’existe nulle part.
inline constexpr const char* nomAbsent = "ixo-verification.invalid";
// Le gestionnaire auquel la page de vérification poste son adresse.
inline constexpr const char* gestionnaireVerification = "ixoVerification";

extern id vueVerification;  // la vue web de la vérification, une fois créée

// Rend le code de sortie ; quand la page répond, le processus finit dans la boucle
// d’AppKit avec ce code, après le bilan.
int verifierSysteme(const ReglagesVerification& reglages, std::FILE* sortie);

}  // namespace ixo
