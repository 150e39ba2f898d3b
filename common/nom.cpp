// GCC 12 avec les sanitiseurs voit à tort une variable non initialisée dans <regex>.
#if defined(__GNUC__) && !defined(__clang__) && defined(__SANITIZE_ADDRESS__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "common/nom.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <uriparser/Uri.h>
#include <utf8proc.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "common/domaine.h"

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

// Compilé au chargement du programme, avant tout autre fil.
[[maybe_unused]] const std::regex& motifAmorce = motifNom();

}  // namespace

const std::regex& motifNom() {
  // Jamais détruit : une vérification détachée peut normaliser pendant exit.
  static const std::regex& motif = *new std::regex("^[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?$");
  return motif;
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
  if (!std::regex_match(s, motifNom())) return Erreur{std::string(messageInvalide)};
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

std::optional<Erreur> verifier(const std::string& nom, std::chrono::steady_clock::duration echeance) {
  const std::string hote = nom + suffixeService();
  const Erreur injoignable{"Impossible de joindre " + hote + ". Vérifiez votre connexion Internet.", true};

  // L'état est partagé avec le fil : une réponse tardive écrit dans un état encore vivant.
  struct Attente {
    std::mutex verrou;
    std::condition_variable fini;
    std::optional<Resolution> reponse;
  };
  auto attente = std::make_shared<Attente>();
  Resolveur resolveur;
  SondeHorsLigne sonde;
  {
    std::lock_guard garde(verrouResolveur);
    resolveur = resolveurCourant();
    sonde = sondeCourante();
  }

  const auto fin = std::chrono::steady_clock::now() + echeance;
  try {
    std::thread([attente, resolveur = std::move(resolveur), sonde = std::move(sonde), hote] {
      Resolution r = Resolution::echec;
      try {
        r = resolveur(hote);
        // Un « introuvable » sans réseau n'a été demandé à personne.
        if (r == Resolution::introuvable && sonde && sonde(hote)) r = Resolution::echec;
      } catch (...) {
      }
      std::lock_guard garde(attente->verrou);
      attente->reponse = r;
      attente->fini.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return injoignable;
  }

  std::unique_lock verrou(attente->verrou);
  if (!attente->fini.wait_until(verrou, fin, [&] { return attente->reponse.has_value(); }))
    return injoignable;
  switch (*attente->reponse) {
    case Resolution::trouve:
      return std::nullopt;
    case Resolution::introuvable:
      return Erreur{"Instance « " + hote + " » introuvable. Vérifiez l'orthographe."};
    case Resolution::echec:
      break;
  }
  return injoignable;
}

}  // namespace ixo
