/*
 * Turns a failed page load or a stopped web process into what the user is shown. suiteEchec picks
 * the outcome, and raisonEchec maps the engine's error domain and code through constant tables to
 * a French reason and a fault. That fault then steers the wording, the kind of page and whether a
 * retry is scheduled. etatEchec gathers the result, which pageErreur and scriptMajErreur both
 * serialize through jsonEtat, so the first display and an update in place carry the same fields.
 * Reprise holds the retry state between failures, and Arrets separately limits reloads after a
 * process stops.
 */
#include "common/echec.h"

#include <algorithm>

#include "common/accueil.h"
#include "common/json_texte.h"
#include "ressources/ixo_ressources.h"

namespace ixo {

namespace {

// L’hôte, ou l’adresse entière si elle n’en a pas.
std::string hoteAffiche(std::string_view adresse) {
  const auto debut = adresse.find("://");
  if (debut == std::string_view::npos) return std::string(adresse);
  std::string_view reste = adresse.substr(debut + 3);
  reste = reste.substr(0, reste.find_first_of("/?#"));
  if (const auto arobase = reste.rfind('@'); arobase != std::string_view::npos) reste.remove_prefix(arobase + 1);
  return std::string(reste.empty() ? adresse : reste);
}

// Les raisons, une fois chacune : les tables des moteurs y renvoient.
constexpr RaisonEchec refus{"le serveur refuse la connexion", Faute::serveur};
constexpr RaisonEchec delai{"le serveur ne répond pas à temps", Faute::serveur};
constexpr RaisonEchec coupure{"le serveur a coupé la connexion", Faute::serveur};
constexpr RaisonEchec illisible{"le serveur a envoyé une réponse incompréhensible", Faute::serveur};
constexpr RaisonEchec redirections{"le serveur renvoie sans fin vers d’autres adresses", Faute::serveur};
// Carries the server fault, not the certificate one, so a failed TLS handshake is still retried
// automatically.
constexpr RaisonEchec securisee{"la connexion sécurisée n’a pas pu être établie", Faute::serveur};
constexpr RaisonEchec introuvable{"le nom du serveur est introuvable", Faute::reseau};
constexpr RaisonEchec horsLigne{"cet ordinateur n’est connecté à aucun réseau", Faute::reseau};
constexpr RaisonEchec injoignable{"le serveur est injoignable depuis ce réseau", Faute::reseau};
constexpr RaisonEchec interrompue{"la connexion réseau a été interrompue", Faute::reseau};
constexpr RaisonEchec proxyRefus{"le proxy de l’entreprise ne laisse pas passer la connexion", Faute::proxy};
constexpr RaisonEchec proxyIdentification{"le proxy de l’entreprise demande une identification", Faute::proxy};
constexpr RaisonEchec proxyMuet{"le proxy de l’entreprise ne répond pas", Faute::proxy};
// This reason and certificatDate are the only ones with Faute::certificat. That fault turns off
// the automatic retry, selects the certificate page and adds a clause to the home page message.
constexpr RaisonEchec certificat{"le certificat de sécurité du serveur n’est pas reconnu", Faute::certificat};
constexpr RaisonEchec certificatDate{"le certificat de sécurité du serveur a expiré ou n’est pas encore valable",
                                     Faute::certificat};
// In none of the tables: raisonEchec returns it when the domain or the code has no match, and its
// fault lets messageEchecChargement append the engine's own text.
constexpr RaisonEchec inconnue{"la page n’a pas pu être chargée", Faute::inconnue};

struct Ligne {
  std::int64_t code;
  RaisonEchec raison;
};

// GIO (g-io-error-quark), codes de GIOErrorEnum.
constexpr Ligne gio[] = {
    {24, delai},                 // G_IO_ERROR_TIMED_OUT
    {28, introuvable},           // G_IO_ERROR_HOST_NOT_FOUND
    {34, coupure},               // G_IO_ERROR_PARTIAL_INPUT : libsoup, réponse coupée (vu)
    {37, injoignable},           // G_IO_ERROR_HOST_UNREACHABLE
    {38, horsLigne},             // G_IO_ERROR_NETWORK_UNREACHABLE
    {39, refus},                 // G_IO_ERROR_CONNECTION_REFUSED
    {40, proxyMuet},             // G_IO_ERROR_PROXY_FAILED
    {41, proxyIdentification},   // G_IO_ERROR_PROXY_AUTH_FAILED
    {42, proxyIdentification},   // G_IO_ERROR_PROXY_NEED_AUTH
    {43, proxyRefus},            // G_IO_ERROR_PROXY_NOT_ALLOWED
    {44, coupure},               // G_IO_ERROR_BROKEN_PIPE, CONNECTION_CLOSED
    {45, coupure},               // G_IO_ERROR_NOT_CONNECTED
};
// Le résolveur de GLib (g-resolver-error-quark).
constexpr Ligne resolveur[] = {
    {0, introuvable},  // G_RESOLVER_ERROR_NOT_FOUND
    {1, injoignable},  // G_RESOLVER_ERROR_TEMPORARY_FAILURE : pas de réponse du DNS
};
// TLS de GIO (g-tls-error-quark).
constexpr Ligne tls[] = {
    {1, securisee},    // G_TLS_ERROR_MISC
    {2, certificat},   // G_TLS_ERROR_BAD_CERTIFICATE : « Unacceptable TLS certificate »
    {3, securisee},    // G_TLS_ERROR_NOT_TLS
    {4, securisee},    // G_TLS_ERROR_HANDSHAKE
    {5, securisee},    // G_TLS_ERROR_CERTIFICATE_REQUIRED
    {6, coupure},      // G_TLS_ERROR_EOF
};
// libsoup 3 (soup-session-error-quark).
constexpr Ligne soup[] = {
    {0, illisible},     // SOUP_SESSION_ERROR_PARSING
    {1, illisible},     // SOUP_SESSION_ERROR_ENCODING
    {2, redirections},  // SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS
    {3, redirections},  // SOUP_SESSION_ERROR_TOO_MANY_RESTARTS
};
// NSURLErrorDomain ; CFNetwork y passe aussi ses codes de proxy.
constexpr Ligne nsurl[] = {
    {-1001, delai},                  // NSURLErrorTimedOut
    {-1003, introuvable},            // NSURLErrorCannotFindHost
    {-1004, refus},                  // NSURLErrorCannotConnectToHost
    {-1005, interrompue},            // NSURLErrorNetworkConnectionLost
    {-1006, introuvable},            // NSURLErrorDNSLookupFailed
    {-1007, redirections},           // NSURLErrorHTTPTooManyRedirects
    {-1009, horsLigne},              // NSURLErrorNotConnectedToInternet
    {-1011, illisible},              // NSURLErrorBadServerResponse
    {-1017, illisible},              // NSURLErrorCannotParseResponse
    {-1018, horsLigne},              // NSURLErrorInternationalRoamingOff
    {-1020, horsLigne},              // NSURLErrorDataNotAllowed
    {-1200, securisee},              // NSURLErrorSecureConnectionFailed
    {-1201, certificatDate},         // NSURLErrorServerCertificateHasBadDate
    {-1202, certificat},             // NSURLErrorServerCertificateUntrusted
    {-1203, certificat},             // NSURLErrorServerCertificateHasUnknownRoot
    {-1204, certificatDate},         // NSURLErrorServerCertificateNotYetValid
    {-1206, securisee},              // NSURLErrorClientCertificateRequired
    {310, proxyMuet},                // kCFErrorHTTPProxyConnectionFailure
    {311, proxyIdentification},      // kCFErrorHTTPBadProxyCredentials
    {312, proxyMuet},                // kCFErrorPACFileError
    {313, proxyIdentification},      // kCFErrorPACFileAuth
    {314, proxyMuet},                // kCFErrorHTTPSProxyConnectionFailure
    {315, proxyRefus},               // kCFStreamErrorHTTPSProxyFailureUnexpectedResponseToCONNECTMethod
};
// NSPOSIXErrorDomain : les numéros d’errno de macOS.
constexpr Ligne posix[] = {
    {50, horsLigne},    // ENETDOWN
    {51, horsLigne},    // ENETUNREACH
    {54, coupure},      // ECONNRESET
    {60, delai},        // ETIMEDOUT
    {61, refus},        // ECONNREFUSED
    {65, injoignable},  // EHOSTUNREACH
};

// Ties an error domain to its table, because the same number can mean different things in two
// domains: 1 is a temporary resolver failure in one and an encoding error in another.
struct Domaine {
  std::string_view nom;
  std::span<const Ligne> lignes;
};
constexpr Domaine domaines[] = {
    {"g-io-error-quark", gio},     {"g-resolver-error-quark", resolveur}, {"g-tls-error-quark", tls},
    {"soup-session-error-quark", soup}, {"NSURLErrorDomain", nsurl},   {"kCFErrorDomainCFNetwork", nsurl},
    {"NSPOSIXErrorDomain", posix},
};

// Makes a full sentence of a reason for the error page; messageEchecChargement uses the raw text
// instead, since there it follows a colon. Only an ASCII first letter is raised, so a multibyte
// UTF-8 character is left intact. Empty text stays empty, with no lone full stop.
std::string phrase(std::string_view texte) {
  std::string s(texte);
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  if (!s.empty()) s += '.';
  return s;
}

// The certificate and unknown faults give an empty string: the first is already explained by its
// reason, and for the second there is no origin to name.
std::string_view texteFaute(Faute f) {
  switch (f) {
    case Faute::reseau: return "Le problème semble venir de votre connexion réseau.";
    case Faute::serveur: return "Le problème semble venir du serveur, pas de votre connexion.";
    case Faute::proxy: return "Le problème semble venir du proxy de votre entreprise.";
    case Faute::certificat:
    case Faute::inconnue: break;
  }
  return "";
}

std::string_view nomGenre(EtatPageErreur::Genre g) {
  switch (g) {
    case EtatPageErreur::Genre::echec: return "echec";
    case EtatPageErreur::Genre::certificat: return "certificat";
    case EtatPageErreur::Genre::arret: return "arret";
  }
  return "echec";
}

// L’état en JSON pour la page : chaque texte en chaîne échappée, montré comme texte.
std::string jsonEtat(const EtatPageErreur& e) {
  std::string s = "{\"genre\":";
  ajouterJsonChaine(s, nomGenre(e.genre));
  s += ",\"hote\":";
  ajouterJsonChaine(s, hoteAffiche(e.adresse));
  s += ",\"adresse\":";
  ajouterJsonChaine(s, e.adresse);
  s += ",\"raison\":";
  ajouterJsonChaine(s, phrase(e.raison.texte));
  s += ",\"faute\":";
  ajouterJsonChaine(s, texteFaute(e.raison.faute));
  s += ",\"detail\":";
  ajouterJsonChaine(s, e.detail);
  // Written as a bare number of seconds, not as a string; 0 means that no retry is scheduled.
  s += ",\"attente\":" + std::to_string(e.attente.count());
  s += std::string(",\"memoire\":") + (e.memoire ? "true" : "false") + "}";
  return s;
}

}  // namespace

SuiteEchec suiteEchec(bool vuePrincipale, bool surAccueil, bool ouverture, std::string_view domaine,
                      std::int64_t code, std::span<const EchecIgnore> ignores) {
  // An entry with an empty domain matches its code in any domain; otherwise both must be equal.
  const bool ignore = std::any_of(ignores.begin(), ignores.end(), [&](const EchecIgnore& e) {
    return e.code == code && (e.domaine.empty() || e.domaine == domaine);
  });
  // Ignored errors are tested first, so a cancelled load that was opening an instance does not
  // send the user back to the home page. A view other than the main one never gets
  // SuiteEchec::accueil, even when ouverture is true.
  if (ignore || (vuePrincipale && surAccueil)) return SuiteEchec::ignorer;
  if (vuePrincipale && ouverture) return SuiteEchec::accueil;
  return SuiteEchec::pageErreur;
}

// Both the domain and the code must match: ("NSURLErrorDomain", -1001) gives delai, while the same
// code under "g-io-error-quark" gives inconnue. The returned text points to a string literal, so
// it stays valid for the whole run.
RaisonEchec raisonEchec(std::string_view domaine, std::int64_t code) {
  for (const Domaine& d : domaines) {
    if (d.nom != domaine) continue;
    for (const Ligne& l : d.lignes)
      if (l.code == code) return l.raison;
  }
  return inconnue;
}

std::string messageEchecChargement(std::string_view domaine, std::int64_t code, std::string_view description) {
  const RaisonEchec r = raisonEchec(domaine, code);
  std::string s = "Impossible d’ouvrir l’instance : " + std::string(r.texte);
  // Le texte du moteur, souvent en anglais, seulement quand on ne sait rien dire de mieux.
  if (r.faute == Faute::inconnue && !description.empty()) s += " (" + std::string(description) + ")";
  if (r.faute == Faute::certificat) s += " ; la connexion n’est pas sécurisée et ixo ne l’ouvrira pas";
  return s + ".";
}

std::chrono::seconds delaiReprise(unsigned essai) {
  constexpr unsigned plafond = 60;
  // Gives 2, 4, 8, 16 and 32 s for attempts 0 to 4, then 60 s. Returning early also keeps the
  // shift below small: the counter grows with each failure, and shifting by the width of the type
  // or more is undefined.
  if (essai >= 5) return std::chrono::seconds(plafond);  // 2^6 dépasse déjà le plafond
  return std::chrono::seconds(std::min(plafond, 2u << essai));
}

bool Reprise::echec(std::string adresse) {
  if (adresse.empty()) adresse = "about:blank";
  // The comparison needs the previous address, so it comes before adresse_ is replaced. Two
  // failures in a row at the same address give delays of 2 s then 4 s; another address starts
  // again at 2 s.
  essai_ = adresse == adresse_ ? essai_ + 1 : 0;
  const bool enPlace = pageMontree_ && adresse == adresse_;
  adresse_ = std::move(adresse);
  // pageAttendue_ stays false here, since no page will be loaded. The next validated document is
  // therefore the retried page itself, and documentValide ends the retries.
  if (enPlace) return false;
  pageMontree_ = false;
  pageAttendue_ = true;
  return true;
}

bool Reprise::documentValide() {
  // The expectation is used up by one document: the first after echec returned true counts as the
  // error page, and the next one goes through arreter.
  if (pageAttendue_) {
    pageAttendue_ = false;
    pageMontree_ = true;
    return true;
  }
  arreter();
  return false;
}

void Reprise::arreter() {
  // Clearing the address also makes a later failure at the same address count as a first one, with
  // the shortest delay.
  adresse_.clear();
  essai_ = 0;
  pageAttendue_ = false;
  pageMontree_ = false;
}

EtatPageErreur etatEchec(std::string adresse, std::string_view domaine, std::int64_t code, std::string detail,
                         std::chrono::seconds attente) {
  EtatPageErreur e;
  e.raison = raisonEchec(domaine, code);
  e.genre = e.raison.faute == Faute::certificat ? EtatPageErreur::Genre::certificat : EtatPageErreur::Genre::echec;
  e.adresse = std::move(adresse);
  e.detail = std::move(detail);
  // The caller's delay is dropped for a refused certificate, so the page receives 0 and announces
  // no retry.
  e.attente = reessaiAutomatique(e.raison.faute) ? attente : std::chrono::seconds(0);
  return e;
}

std::string pageErreur(const EtatPageErreur& etat, std::string_view jeton, bool principale) {
  const std::string police = base64(ressources::police);
  // Le jeton vient de nouveauJeton (hexadécimal) : rien d’autre n’entre entre ses guillemets.
  const std::string jetonSur =
      std::all_of(jeton.begin(), jeton.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); })
          ? std::string(jeton)
          : std::string();
  // Un littéral JSON dont « < » est échappé : il ne peut pas fermer le script.
  const std::string json = jsonEtat(etat);
  // The state is inserted as a JavaScript object literal, and a token with any character outside
  // 0-9 and a-f is replaced whole by an empty string, not filtered.
  const Emplacement emplacements[] = {
      {"{{FONT}}", police},
      {"{{ETAT}}", json},
      {"{{JETON}}", jetonSur},
      {"{{PRINCIPALE}}", principale ? "true" : "false"},
  };
  return remplirGabarit(ressources::gabaritErreur, emplacements);
}

std::string scriptMajErreur(const EtatPageErreur& etat) {
  // The && guard makes the script do nothing when the current document does not define the
  // function, for example after the user has left the error page.
  return "window.__ixoErreur&&window.__ixoErreur(" + jsonEtat(etat) + ")";
}

bool Arrets::arret(Horloge::time_point maintenant) {
  // vu_ is needed because a default time_point is the clock's epoch, which may lie less than a
  // minute back. The limit is strict: a stop exactly 60 s after the last one does not reload.
  const bool recharger = !vu_ || maintenant - dernier_ > intervalle;
  vu_ = true;
  // Updated even when the answer is false, so the minute runs from the latest stop. Stops at 0, 50
  // and 100 s give true, false, false; one at 161 s gives true again.
  dernier_ = maintenant;
  return recharger;
}

}  // namespace ixo
