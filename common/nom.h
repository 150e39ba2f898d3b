#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/boucle.h"
#include "common/erreur.h"

namespace ixo {

// Nom d'instance : une étiquette DNS en minuscules, 1 à 63 caractères parmi a-z, 0-9 et « - »,
// sans « - » au bord.
bool estNomInstance(std::string_view texte);

// Texte tapé (ou passé en ligne de commande) → nom d'instance, ou l'un des trois messages.
Resultat<std::string> normaliser(std::string_view texte);

inline constexpr std::chrono::seconds delaiVerification{6};

// L'issue d'une vérification : rien quand l'instance existe, sinon le message à montrer.
using SuiteVerification = std::function<void(std::optional<Erreur> erreur)>;

// Vérifie que nom + "." + domaineService existe : par le proxy que le système donne pour son
// adresse (common/proxy.h), sinon par le résolveur du poste. Fil principal ; rend la main
// aussitôt. Un seul fil interroge proxy ou résolveur ; l'échéance est un minuteur de la boucle. suite est
// appelée une fois, sur le fil principal, par la boucle, jamais depuis verifier : à la réponse,
// ou à l'échéance si elle vient d'abord, la réponse tardive étant alors jetée. L'échéance se
// change pour les tests : attendre six vraies secondes ne prouve rien de plus qu'une.
void verifier(const std::string& nom, const BouclePrincipale& boucle, SuiteVerification suite,
              std::chrono::steady_clock::duration echeance = delaiVerification);

// Le message d'une instance qu'on ne peut joindre (échéance, réseau coupé, serveur en panne).
Erreur erreurInjoignable(const std::string& nom);

// Vrai quand l'hôte est le domaine du service ou un nom sous lui, sans égard à la casse.
bool estHoteIxo(std::string_view hote);

// Ce que dit le résolveur d'un hôte.
enum class Resolution { trouve, introuvable, echec };

// Le résolveur est une fonction bloquante remplaçable (tests unitaires) ; par défaut
// getaddrinfo. Il tourne sur le fil de la vérification : la boucle garde l'échéance.
using Resolveur = std::function<Resolution(const std::string& hote)>;
Resolveur remplacerResolveur(Resolveur nouveau);  // rend l'ancien
Resolution resoudreSysteme(const std::string& hote);

// Sans aucun réseau, certains résolveurs (celui de macOS) répondent « introuvable » : la
// sonde dit alors si l'on sait qu'aucun chemin réseau n'est utilisable, et l'échec devient
// un échec de connexion. Appelée sur le fil de la résolution, dans l'échéance, seulement
// après un « introuvable ». Par défaut aucune : la réponse du résolveur fait foi.
using SondeHorsLigne = std::function<bool(const std::string& hote)>;
SondeHorsLigne remplacerSondeHorsLigne(SondeHorsLigne nouvelle);  // rend l'ancienne

// Les proxys que le système donne pour une adresse, dans l'ordre, comme lireProxy les lit
// (common/proxy.h) ; vide : aucun. nullopt : le système n'a pas su le dire, et la vérification
// répond comme sans réseau.
using ReponseProxys = std::function<void(std::optional<std::vector<std::string>> proxys)>;
// Fil principal ; la réponse vient sur le fil principal, aussitôt ou plus tard (l'échéance court
// déjà), une fois. Posé par la coquille ; par défaut aucun : le résolveur du poste seul.
using ChercheurProxys = std::function<void(const std::string& adresse, ReponseProxys reponse)>;
ChercheurProxys remplacerChercheurProxys(ChercheurProxys nouveau);  // rend l'ancien

// Lance le fil de la vérification ; par défaut un fil détaché. Remplaçable (tests) ; rend
// l'ancien lanceur. S'il lève std::system_error, la vérification répond « Impossible de
// vérifier l'instance pour le moment. Réessayez. ».
using Lanceur = std::function<void(std::function<void()> tache)>;
Lanceur remplacerLanceur(Lanceur nouveau);

}  // namespace ixo
