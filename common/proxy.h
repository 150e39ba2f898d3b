#pragma once
// Derrière un proxy d'entreprise, seuls les noms de l'entreprise se résolvent sur le poste ;
// les autres ne le sont qu'au proxy. La vérification d'une instance passe alors par le proxy
// que le système donne pour son adresse : un tunnel (HTTP CONNECT) vers NOM.domaine:443, dont
// seule la réponse du proxy compte. Le même code sur les deux coquilles : des prises POSIX.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ixo {

// Un proxy tel que le système le donne pour une adresse.
struct Proxy {
  enum class Genre {
    direct,  // pas de proxy : le résolveur du poste
    http,    // un proxy HTTP, qu'on traverse par CONNECT
    autre,   // un proxy qu'on ne sait pas traverser (SOCKS, proxy chiffré…)
  };
  Genre genre = Genre::direct;
  std::string hote;  // sans crochets pour une adresse IPv6
  std::uint16_t port = 0;
  bool operator==(const Proxy&) const = default;
};

// « direct:// » (GIO) ou « DIRECT » (script d'autoconfiguration) ; « http://hôte[:port] »
// (80 par défaut ; identifiants et chemin ignorés) ; tout autre schéma est un proxy qu'on ne
// traverse pas. nullopt pour un texte qui n'est pas un proxy (sans schéma, sans hôte, port
// hors de 1 à 65535).
std::optional<Proxy> lireProxy(std::string_view texte);

// Ce qu'un proxy dit de l'hôte demandé.
enum class IssueTunnel {
  etabli,            // 2xx : le proxy a joint l'hôte
  identification,    // 407 : le proxy veut des identifiants
  hoteInjoignable,   // 404, 502, 503, 504 : le proxy ne peut ni résoudre ni joindre l'hôte
  refuse,            // 403 et toute autre réponse : le proxy ne laisse pas passer
  illisible,         // pas une réponse HTTP, ou des en-têtes qui ne finissent pas dans la borne
  coupe,             // la connexion se ferme avant la fin de la réponse
  proxyInjoignable,  // le proxy lui-même ne répond pas : nom inconnu, connexion refusée
  echeance,          // l'échéance passe avant la fin
};

// Le code d'une ligne de statut « HTTP/1.x NNN raison » ; nullopt si ce n'en est pas une.
std::optional<int> lireStatut(std::string_view ligne);
IssueTunnel issueDuStatut(int statut);

// Au-delà, la réponse du proxy est tenue pour illisible sans être lue plus loin.
inline constexpr std::size_t tailleReponseProxyMax = 16 * 1024;

// Demande à ce proxy HTTP un tunnel vers hote:port, lit sa réponse jusqu'à la fin de ses
// en-têtes (bornée en taille et par fin), puis ferme. Bloquant : le fil de la vérification.
IssueTunnel ouvrirTunnel(const Proxy& proxy, const std::string& hote, std::uint16_t port,
                         std::chrono::steady_clock::time_point fin);

// La vérification de hote par les proxys que le système donne, dans l'ordre : un proxy qui ne
// répond pas laisse sa place au suivant, comme le fait le moteur ; le premier qui répond
// décide.
enum class IssueProxys {
  direct,         // aucun proxy (liste vide, ou « direct » avant tout proxy joint) : le résolveur
  trouve,         // le proxy a joint l'hôte
  nonVerifiable,  // identifiants demandés, ou un proxy qu'on ne traverse pas : le moteur verra
  introuvable,    // le proxy ne peut ni résoudre ni joindre l'hôte
  injoignable,    // aucun proxy joint, ou une réponse qui ne dit rien de l'hôte
};
IssueProxys verifierParProxys(const std::vector<std::string>& proxys, const std::string& hote,
                              std::chrono::steady_clock::time_point fin);

}  // namespace ixo
