#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "common/erreur.h"

namespace ixo {

// Nom d'instance : une étiquette DNS en minuscules, 1 à 63 caractères.
const std::regex& motifNom();

// Texte tapé (ou passé en ligne de commande) → nom d'instance, ou l'un des trois messages.
Resultat<std::string> normaliser(std::string_view texte);

inline constexpr std::chrono::seconds delaiVerification{6};

// Vérifie par DNS que nom + "." + domaineService existe, en 6 s au plus. L'échéance se
// change pour les tests : attendre six vraies secondes ne prouve rien de plus qu'une.
std::optional<Erreur> verifier(const std::string& nom,
                               std::chrono::steady_clock::duration echeance = delaiVerification);

// Vrai quand l'hôte est le domaine du service ou un nom sous lui, sans égard à la casse.
bool estHoteIxo(std::string_view hote);

// Ce que dit le résolveur d'un hôte.
enum class Resolution { trouve, introuvable, echec };

// Le résolveur est une fonction bloquante remplaçable (tests unitaires) ; par défaut
// getaddrinfo. Il tourne sur un fil à part : verifier garde l'échéance.
using Resolveur = std::function<Resolution(const std::string& hote)>;
Resolveur remplacerResolveur(Resolveur nouveau);  // rend l'ancien
Resolution resoudreSysteme(const std::string& hote);

// Sans aucun réseau, certains résolveurs (celui de macOS) répondent « introuvable » : la
// sonde dit alors si l'on sait qu'aucun chemin réseau n'est utilisable, et l'échec devient
// un échec de connexion. Appelée sur le fil de la résolution, dans l'échéance, seulement
// après un « introuvable ». Par défaut aucune : la réponse du résolveur fait foi.
using SondeHorsLigne = std::function<bool(const std::string& hote)>;
SondeHorsLigne remplacerSondeHorsLigne(SondeHorsLigne nouvelle);  // rend l'ancienne

}  // namespace ixo
