#include "common/nom.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <uriparser/Uri.h>
#include <utf8proc.h>

#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "common/domaine.h"
#include "common/proxy.h"

namespace ixo {
namespace {

constexpr std::string_view messageVide = "Indiquez le nom de votre instance.";
constexpr std::string_view messageExemple = "Indiquez le nom de votre instance, par exemple « acme ».";
constexpr std::string_view messageInvalide = "Nom invalide : lettres, chiffres et tirets uniquement.";

// L'espace blanc au sens d'Unicode (propriété White_Space) : séparateurs Z* et les
// contrôles de mise en page.
bool estBlanc(utf8proc_int32_t c) {
  if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
  const auto cat = utf8proc_category(c);
  return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
}

// Un caractère décodé : un octet invalide passe tel quel, sans point de code.
struct Caractere {
  size_t debut, longueur;
  utf8proc_int32_t point;  // -1 pour un octet invalide
};

Caractere lire(std::string_view s, size_t i) {
  utf8proc_int32_t point = -1;
  const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                  static_cast<utf8proc_ssize_t>(s.size() - i), &point);
  if (n <= 0) return {i, 1, -1};
  return {i, static_cast<size_t>(n), point};
}

// Minuscules caractère par caractère (correspondance simple d'Unicode).
std::string minuscules(std::string_view s) {
  std::string sortie;
  sortie.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto c = lire(s, i);
    if (c.point < 0) {
      sortie += s[i];
    } else {
      utf8proc_uint8_t tampon[4];
      const auto n = utf8proc_encode_char(utf8proc_tolower(c.point), tampon);
      sortie.append(reinterpret_cast<const char*>(tampon), static_cast<size_t>(n));
    }
    i += c.longueur;
  }
  return sortie;
}

std::string_view sansBlancs(std::string_view s) {
  size_t debut = 0;
  while (debut < s.size()) {
    const auto c = lire(s, debut);
    if (c.point < 0 || !estBlanc(c.point)) break;
    debut += c.longueur;
  }
  // La fin : on garde la fin du dernier caractère non blanc.
  size_t fin = debut;
  for (size_t i = debut; i < s.size();) {
    const auto c = lire(s, i);
    i += c.longueur;
    if (c.point < 0 || !estBlanc(c.point)) fin = i;
  }
  return s.substr(debut, fin - debut);
}

// L'hôte d'une URL absolue, sans crochets, identifiants ni port ; rien si l'analyse échoue.
// Un texte sans schéma n'est pas une URL : il garde sa forme.
std::optional<std::string> hoteUrl(std::string_view texte) {
  UriUriA uri;
  const char* erreur = nullptr;
  if (uriParseSingleUriExA(&uri, texte.data(), texte.data() + texte.size(), &erreur) != URI_SUCCESS)
    return std::nullopt;
  std::optional<std::string> hote;
  if (uri.scheme.first != nullptr) {
    hote.emplace();
    if (uri.hostText.first != nullptr) hote->assign(uri.hostText.first, uri.hostText.afterLast);
  }
  uriFreeUriMembersA(&uri);
  return hote;
}

// L'hôte d'une adresse que l'analyseur refuse (une espace, un accent, « { » ou un « % » seul
// plus loin) mais qu'un navigateur ouvrirait : l'autorité suit « schéma:// » jusqu'au
// premier « / », « ? », « # » ou « \ » (un navigateur lit « \ » comme « / » en http(s)),
// sans identifiants (jusqu'au dernier « @ ») ni port. Rien sans schéma valide. Les crochets
// restent : un littéral IPv6 n'est de toute façon pas un nom.
std::optional<std::string> hoteAutorite(std::string_view texte) {
  const auto separateur = texte.find("://");
  if (separateur == std::string_view::npos || separateur == 0) return std::nullopt;
  const auto lettre = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  for (size_t i = 0; i < separateur; ++i) {
    const char c = texte[i];
    const bool permis = lettre(c) || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!permis) return std::nullopt;
  }
  std::string_view autorite = texte.substr(separateur + 3);
  autorite = autorite.substr(0, autorite.find_first_of("/?#\\"));
  if (const auto arobase = autorite.rfind('@'); arobase != std::string_view::npos)
    autorite.remove_prefix(arobase + 1);
  if (const auto deuxPoints = autorite.rfind(':'); deuxPoints != std::string_view::npos) {
    const auto port = autorite.substr(deuxPoints + 1);
    if (port.find_first_not_of("0123456789") == std::string_view::npos) autorite = autorite.substr(0, deuxPoints);
  }
  return std::string(autorite);
}

bool finitPar(std::string_view s, std::string_view fin) {
  return s.size() >= fin.size() && s.substr(s.size() - fin.size()) == fin;
}

std::string suffixeService() { return "." + std::string(domaineService); }

void lancerFilDetache(std::function<void()> tache) { std::thread(std::move(tache)).detach(); }

// Jamais détruits : une vérification détachée peut encore s'en servir pendant exit.
std::mutex& verrouResolveur = *new std::mutex;
Resolveur& resolveurCourant() {
  static Resolveur& r = *new Resolveur(resoudreSysteme);
  return r;
}
SondeHorsLigne& sondeCourante() {
  static SondeHorsLigne& s = *new SondeHorsLigne;
  return s;
}
Lanceur& lanceurCourant() {
  static Lanceur& l = *new Lanceur(lancerFilDetache);
  return l;
}
ChercheurProxys& chercheurCourant() {
  static ChercheurProxys& c = *new ChercheurProxys;
  return c;
}

}  // namespace

bool estNomInstance(std::string_view texte) {
  if (texte.empty() || texte.size() > 63) return false;
  const auto lettreOuChiffre = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  for (const char c : texte)
    if (!lettreOuChiffre(c) && c != '-') return false;
  return lettreOuChiffre(texte.front()) && lettreOuChiffre(texte.back());
}

Resultat<std::string> normaliser(std::string_view texte) {
  std::string s = minuscules(sansBlancs(texte));
  if (s.empty()) return Erreur{std::string(messageVide)};

  if (s.find("://") != std::string::npos) {
    if (auto hote = hoteUrl(s)) s = std::move(*hote);
    else if (auto autorite = hoteAutorite(s)) s = std::move(*autorite);
  }
  if (const auto barre = s.find('/'); barre != std::string::npos) s.resize(barre);

  const auto bord = [](char c) { return c == '.' || c == ' '; };
  size_t debut = 0, fin = s.size();
  while (debut < fin && bord(s[debut])) ++debut;
  while (fin > debut && bord(s[fin - 1])) --fin;
  s = s.substr(debut, fin - debut);

  if (const auto suffixe = suffixeService(); finitPar(s, suffixe)) s.resize(s.size() - suffixe.size());

  if (s == domaineService || s == "www") return Erreur{std::string(messageExemple)};
  if (!estNomInstance(s)) return Erreur{std::string(messageInvalide)};
  return s;
}

bool estHoteIxo(std::string_view hote) {
  const std::string h = minuscules(hote);
  return h == domaineService || finitPar(h, suffixeService());
}

Resolveur remplacerResolveur(Resolveur nouveau) {
  std::lock_guard garde(verrouResolveur);
  if (!nouveau) nouveau = resoudreSysteme;
  return std::exchange(resolveurCourant(), std::move(nouveau));
}

SondeHorsLigne remplacerSondeHorsLigne(SondeHorsLigne nouvelle) {
  std::lock_guard garde(verrouResolveur);
  return std::exchange(sondeCourante(), std::move(nouvelle));
}

Resolution resoudreSysteme(const std::string& hote) {
  // Pas d'AI_ADDRCONFIG : hors ligne, il ferait passer l'hôte pour introuvable.
  // c_str() couperait au premier octet nul et chercherait un autre nom.
  if (hote.find('\0') != std::string::npos) return Resolution::introuvable;
  addrinfo indices{};
  indices.ai_family = AF_UNSPEC;
  indices.ai_socktype = SOCK_STREAM;
  addrinfo* adresses = nullptr;
  const int code = getaddrinfo(hote.c_str(), nullptr, &indices, &adresses);
  if (code == 0) {
    freeaddrinfo(adresses);
    return Resolution::trouve;
  }
  if (code == EAI_NONAME) return Resolution::introuvable;
#ifdef EAI_NODATA
  if (code == EAI_NODATA) return Resolution::introuvable;
#endif
  return Resolution::echec;
}

Erreur erreurInjoignable(const std::string& nom) {
  return Erreur{"Impossible de joindre " + nom + suffixeService() + ". Vérifiez votre connexion Internet.", true};
}

namespace {

// Une vérification en cours, vue du fil principal seulement : la première issue la finit, les
// suivantes ne trouvent plus rien à faire.
struct Verification {
  SuiteVerification suite;
  std::function<void()> annulerEcheance;
  bool finie = false;

  void finir(std::optional<Erreur> erreur) {
    if (finie) return;
    finie = true;
    // Rien de ce qui est tenu ici ne doit survivre à la fin, sur quelque fil que la dernière
    // copie de l'état disparaisse.
    if (auto annuler = std::exchange(annulerEcheance, nullptr)) annuler();
    std::exchange(suite, nullptr)(std::move(erreur));
  }
};

std::optional<Erreur> issue(Resolution r, const std::string& nom) {
  switch (r) {
    case Resolution::trouve:
      return std::nullopt;
    case Resolution::introuvable:
      return Erreur{"Instance « " + nom + suffixeService() + " » introuvable. Vérifiez l'orthographe."};
    case Resolution::echec:
      break;
  }
  return erreurInjoignable(nom);
}

// Sur le fil de la vérification : rien que des copies, ni l'état ni la boucle ne sont lus.
Resolution resoudreDirect(const std::string& hote, const Resolveur& resolveur, const SondeHorsLigne& sonde) {
  try {
    const Resolution r = resolveur(hote);
    // Un « introuvable » sans réseau n'a été demandé à personne.
    if (r == Resolution::introuvable && sonde && sonde(hote)) return Resolution::echec;
    return r;
  } catch (...) {
    return Resolution::echec;
  }
}

std::optional<Erreur> resoudre(const std::string& nom, const std::optional<std::vector<std::string>>& proxys,
                               std::chrono::steady_clock::time_point fin, const Resolveur& resolveur,
                               const SondeHorsLigne& sonde) {
  const std::string hote = nom + suffixeService();
  if (!proxys) return erreurInjoignable(nom);
  switch (verifierParProxys(*proxys, hote, fin)) {
    case IssueProxys::direct:
      return issue(resoudreDirect(hote, resolveur, sonde), nom);
    case IssueProxys::trouve:
    // Des identifiants, ou un proxy qu'on ne traverse pas : le moteur les demandera ou verra.
    case IssueProxys::nonVerifiable:
      return std::nullopt;
    case IssueProxys::introuvable:
      return issue(Resolution::introuvable, nom);
    case IssueProxys::injoignable:
      break;
  }
  return erreurInjoignable(nom);
}

}  // namespace

ChercheurProxys remplacerChercheurProxys(ChercheurProxys nouveau) {
  std::lock_guard garde(verrouResolveur);
  return std::exchange(chercheurCourant(), std::move(nouveau));
}

Lanceur remplacerLanceur(Lanceur nouveau) {
  std::lock_guard garde(verrouResolveur);
  if (!nouveau) nouveau = lancerFilDetache;
  return std::exchange(lanceurCourant(), std::move(nouveau));
}

void verifier(const std::string& nom, const BouclePrincipale& boucle, SuiteVerification suite,
              std::chrono::steady_clock::duration echeance) {
  const std::string hote = nom + suffixeService();
  auto v = std::make_shared<Verification>();
  v->suite = std::move(suite);
  v->annulerEcheance = boucle.minuteur(std::chrono::ceil<std::chrono::milliseconds>(echeance), [v, nom] {
    v->annulerEcheance = nullptr;  // déjà échue : rien à annuler
    v->finir(erreurInjoignable(nom));
  });

  const auto fin = std::chrono::steady_clock::now() + echeance;
  auto lancer = [v, nom, fin, poster = boucle.poster](std::optional<std::vector<std::string>> proxys) {
    if (v->finie) return;  // les proxys sont venus après l'échéance
    Resolveur resolveur;
    SondeHorsLigne sonde;
    Lanceur lanceur;
    {
      std::lock_guard garde(verrouResolveur);
      resolveur = resolveurCourant();
      sonde = sondeCourante();
      lanceur = lanceurCourant();
    }
    try {
      lanceur([v, nom, fin, poster, proxys = std::move(proxys), resolveur = std::move(resolveur),
               sonde = std::move(sonde)] {
        poster([v, reponse = resoudre(nom, proxys, fin, resolveur, sonde)] { v->finir(reponse); });
      });
    } catch (const std::system_error&) {
      // Plus de fil disponible : un refus plutôt qu'une attente jusqu'à l'échéance.
      poster([v] { v->finir(Erreur{"Impossible de vérifier l'instance pour le moment. Réessayez."}); });
    }
  };

  ChercheurProxys chercheur;
  {
    std::lock_guard garde(verrouResolveur);
    chercheur = chercheurCourant();
  }
  if (!chercheur) return lancer(std::vector<std::string>{});
  // Une seule réponse compte, même d'un chercheur qui répondrait deux fois.
  chercheur("https://" + hote + "/", [lancer, repondu = false](std::optional<std::vector<std::string>> p) mutable {
    if (std::exchange(repondu, true)) return;
    lancer(std::move(p));
  });
}

}  // namespace ixo
