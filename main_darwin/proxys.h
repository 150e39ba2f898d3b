#pragma once
// Les proxys que le système donne pour une adresse, tels que la vérification d’une instance les
// demande : les réglages de CFNetwork (CFProxySupport), script d’autoconfiguration compris,
// évalué sur la boucle principale. Le cadre se charge par son chemin, comme SystemConfiguration.
#include <optional>
#include <string>
#include <vector>

#include "main_darwin/chemins.h"

namespace ixo {

// Charge le cadre et pose le chercheur de la vérification (common/nom) ; sans le cadre ou ses
// fonctions, rien n’est posé : le résolveur du poste fait foi.
void installerChercheurProxys(const char* chemin = cheminCFNetwork);

// Ce que les réglages du système disent tout de suite pour cette adresse, scripts non évalués
// (« script:… » à leur place) ; nullopt sans le cadre ou sans réglages. Pour ixo-verifier.
std::optional<std::vector<std::string>> proxysImmediats(const std::string& adresse);

}  // namespace ixo
