#pragma once
// CFNetwork simulé : les proxys du système pour une adresse, et l’évaluation d’un script
// d’autoconfiguration sur la boucle principale. Le test décide des réglages et des réponses des
// scripts ; les fonctions C du cadre sont exportées sous leurs vrais noms, et leurs objets sont
// des objets Objective-C pontables (NSArray, NSDictionary, NSString, NSNumber, NSURL), comme sur
// un Mac.
#include <string>
#include <vector>

namespace sim {

// Un proxy tel que CFNetwork le décrit : son type (le nom de la constante, « kCFProxyTypeHTTPS »…),
// hôte et port, l’adresse d’un script (kCFProxyTypeAutoConfigurationURL) ou son texte
// (kCFProxyTypeAutoConfigurationJavaScript).
struct ProxySysteme {
  std::string type;
  std::string hote;
  long port = 0;
  std::string script;  // adresse ou texte du script, selon le type
};

// Ce que disent CFNetworkCopySystemProxySettings (reglages faux : NULL) puis
// CFNetworkCopyProxiesForURL pour toute adresse ; remis à « aucun proxy » à chaque remise à zéro.
struct ReglagesProxys {
  bool reglages = true;
  std::vector<ProxySysteme> pourAdresse{{"kCFProxyTypeNone", "", 0, ""}};
};
ReglagesProxys& reglagesProxys();

// Les adresses demandées à CFNetworkCopyProxiesForURL, dans l’ordre.
std::vector<std::string> adressesDemandees();

// Une évaluation de script demandée et pas encore rappelée.
struct EvaluationScript {
  std::string script;  // l’adresse (…URL) ou le texte (…Script) du script
  std::string cible;   // l’adresse pour laquelle il est évalué
  bool programmee;     // sa source est sur la boucle principale
};
std::vector<EvaluationScript> evaluationsEnAttente();

// Le script a fini : chaque évaluation dont la source est programmée sur la boucle principale
// rappelle le programme avec cette liste, sur le fil principal. Rend le nombre de rappels.
int repondreScripts(const std::vector<ProxySysteme>& liste);
// Le script n’a pu être lu ni évalué : les rappels reçoivent une erreur et pas de liste.
int echouerScripts();

}  // namespace sim
