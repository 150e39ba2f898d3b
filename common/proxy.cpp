#include "common/proxy.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/ascii.h"

namespace ixo {
namespace {

using Horloge = std::chrono::steady_clock;

// Ce qui reste avant fin, en millisecondes pour poll ; 0 une fois passée.
int resteMs(Horloge::time_point fin) {
  const auto reste = std::chrono::ceil<std::chrono::milliseconds>(fin - Horloge::now()).count();
  return reste <= 0 ? 0 : static_cast<int>(std::min<long long>(reste, 1 << 30));
}

// Une prise fermée sur tous les chemins.
class Prise {
 public:
  explicit Prise(int fd) : fd_(fd) {}
  ~Prise() {
    if (fd_ >= 0) ::close(fd_);
  }
  Prise(const Prise&) = delete;
  Prise& operator=(const Prise&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Attend l'événement sur la prise jusqu'à fin : vrai s'il est là, faux à l'échéance.
bool attendre(int fd, short evenement, Horloge::time_point fin) {
  for (;;) {
    pollfd p{fd, evenement, 0};
    const int n = ::poll(&p, 1, resteMs(fin));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return true;  // l'appel suivant dira l'erreur
  }
}

int nouvellePrise(int famille) {
  const int fd = ::socket(famille, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
#ifdef SO_NOSIGPIPE
  // macOS : pas de MSG_NOSIGNAL, la prise elle-même ne lève pas SIGPIPE.
  const int oui = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &oui, sizeof oui);
#endif
  return fd;
}

enum class Connexion { etablie, refusee, echeance };

Connexion connecter(int fd, const addrinfo& a, Horloge::time_point fin) {
  if (::connect(fd, a.ai_addr, a.ai_addrlen) == 0) return Connexion::etablie;
  if (errno != EINPROGRESS && errno != EINTR) return Connexion::refusee;
  if (!attendre(fd, POLLOUT, fin)) return Connexion::echeance;
  int erreur = 0;
  socklen_t taille = sizeof erreur;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erreur, &taille) != 0 || erreur != 0) return Connexion::refusee;
  return Connexion::etablie;
}

bool envoyerTout(int fd, std::string_view texte, Horloge::time_point fin) {
#ifdef MSG_NOSIGNAL
  constexpr int drapeaux = MSG_NOSIGNAL;
#else
  constexpr int drapeaux = 0;
#endif
  while (!texte.empty()) {
    if (!attendre(fd, POLLOUT, fin)) return false;
    const ssize_t n = ::send(fd, texte.data(), texte.size(), drapeaux);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      return false;
    }
    texte.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Seul un nom d'hôte ordinaire entre dans la requête : ni espace, ni fin de ligne, ni « : ».
bool hotePourRequete(std::string_view hote) {
  if (hote.empty() || hote.size() > 253) return false;
  for (const char c : hote)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
  return true;
}

// La fin des en-têtes : une ligne vide (CRLF, ou LF seul que les destinataires admettent).
bool finDesEnTetes(std::string_view recu) {
  return recu.find("\r\n\r\n") != std::string_view::npos || recu.find("\n\n") != std::string_view::npos;
}

// La première ligne, sans sa fin ; nullopt tant qu'elle n'est pas finie.
std::optional<std::string_view> premiereLigne(std::string_view recu) {
  const auto lf = recu.find('\n');
  if (lf == std::string_view::npos) return std::nullopt;
  std::string_view ligne = recu.substr(0, lf);
  if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
  return ligne;
}

IssueTunnel lireReponse(int fd, Horloge::time_point fin) {
  std::string recu;
  char tampon[2048];
  for (;;) {
    // Une première ligne qui n'est pas un statut HTTP suffit : inutile d'en lire plus.
    if (const auto ligne = premiereLigne(recu); ligne && !lireStatut(*ligne)) return IssueTunnel::illisible;
    if (finDesEnTetes(recu)) return issueDuStatut(*lireStatut(*premiereLigne(recu)));
    if (recu.size() >= tailleReponseProxyMax) return IssueTunnel::illisible;
    if (!attendre(fd, POLLIN, fin)) return IssueTunnel::echeance;
    const size_t place = std::min(sizeof tampon, tailleReponseProxyMax - recu.size());
    const ssize_t n = ::recv(fd, tampon, place, 0);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      return IssueTunnel::coupe;
    }
    if (n == 0) {
      // Fermée : un statut entier a dit ce qu'il avait à dire, même sans la ligne vide.
      if (const auto ligne = premiereLigne(recu)) return issueDuStatut(*lireStatut(*ligne));
      return IssueTunnel::coupe;
    }
    recu.append(tampon, static_cast<size_t>(n));
  }
}

}  // namespace

std::optional<Proxy> lireProxy(std::string_view texte) {
  const std::string bas = minusculesAscii(texte);
  if (bas == "direct" || bas == "direct://") return Proxy{};
  const auto separateur = bas.find("://");
  if (separateur == std::string::npos || separateur == 0) return std::nullopt;
  const std::string schema = bas.substr(0, separateur);
  std::string_view autorite = std::string_view(texte).substr(separateur + 3);
  autorite = autorite.substr(0, autorite.find_first_of("/?#"));
  if (const auto arobase = autorite.rfind('@'); arobase != std::string_view::npos) autorite.remove_prefix(arobase + 1);

  std::string_view hote = autorite, port;
  if (autorite.starts_with('[')) {
    const auto fermant = autorite.find(']');
    if (fermant == std::string_view::npos) return std::nullopt;
    hote = autorite.substr(1, fermant - 1);
    const auto reste = autorite.substr(fermant + 1);
    if (!reste.empty() && !reste.starts_with(':')) return std::nullopt;
    if (!reste.empty()) port = reste.substr(1);
  } else if (const auto deuxPoints = autorite.rfind(':'); deuxPoints != std::string_view::npos) {
    hote = autorite.substr(0, deuxPoints);
    port = autorite.substr(deuxPoints + 1);
  }
  if (hote.empty()) return std::nullopt;
  unsigned long numero = schema == "http" ? 80 : 0;
  if (!port.empty()) {
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    numero = std::stoul(std::string(port));
    if (numero == 0 || numero > 65535) return std::nullopt;
  }
  Proxy p;
  p.genre = schema == "http" ? Proxy::Genre::http : Proxy::Genre::autre;
  p.hote = std::string(hote);
  p.port = static_cast<std::uint16_t>(numero);
  return p;
}

std::optional<int> lireStatut(std::string_view ligne) {
  // « HTTP/1.0 » ou « HTTP/1.1 », une espace, trois chiffres, puis une espace ou rien.
  if (ligne.size() < 12 || !ligne.starts_with("HTTP/1.") || ligne[7] < '0' || ligne[7] > '9' || ligne[8] != ' ')
    return std::nullopt;
  int statut = 0;
  for (size_t i = 9; i < 12; ++i) {
    if (ligne[i] < '0' || ligne[i] > '9') return std::nullopt;
    statut = statut * 10 + (ligne[i] - '0');
  }
  if (ligne.size() > 12 && ligne[12] != ' ') return std::nullopt;
  if (statut < 100) return std::nullopt;
  return statut;
}

IssueTunnel issueDuStatut(int statut) {
  if (statut >= 200 && statut < 300) return IssueTunnel::etabli;
  switch (statut) {
    case 407:
      return IssueTunnel::identification;
    // Ce que répondent les proxys qui n'ont pu résoudre ou joindre l'hôte demandé.
    case 404:
    case 502:
    case 503:
    case 504:
      return IssueTunnel::hoteInjoignable;
    default:
      return IssueTunnel::refuse;
  }
}

IssueTunnel ouvrirTunnel(const Proxy& proxy, const std::string& hote, std::uint16_t port,
                         Horloge::time_point fin) {
  // Un hôte qui ne serait pas un nom ordinaire ne part pas vers le proxy.
  if (proxy.genre != Proxy::Genre::http || !hotePourRequete(hote)) return IssueTunnel::refuse;
  addrinfo indices{};
  indices.ai_family = AF_UNSPEC;
  indices.ai_socktype = SOCK_STREAM;
  addrinfo* adresses = nullptr;
  const std::string service = std::to_string(proxy.port);
  if (proxy.hote.find('\0') != std::string::npos ||
      ::getaddrinfo(proxy.hote.c_str(), service.c_str(), &indices, &adresses) != 0)
    return IssueTunnel::proxyInjoignable;

  int fd = -1;
  bool echu = false;
  for (const addrinfo* a = adresses; a && fd < 0; a = a->ai_next) {
    const int essai = nouvellePrise(a->ai_family);
    if (essai < 0) continue;
    const Connexion c = connecter(essai, *a, fin);
    if (c == Connexion::etablie) {
      fd = essai;
    } else {
      ::close(essai);
      if (c == Connexion::echeance) echu = true;
    }
    if (echu) break;
  }
  ::freeaddrinfo(adresses);
  if (fd < 0) return echu ? IssueTunnel::echeance : IssueTunnel::proxyInjoignable;
  const Prise prise(fd);

  const std::string cible = hote + ":" + std::to_string(port);
  const std::string requete = "CONNECT " + cible + " HTTP/1.1\r\nHost: " + cible + "\r\nUser-Agent: ixo/" IXO_VERSION
                              "\r\n\r\n";
  if (!envoyerTout(fd, requete, fin)) return resteMs(fin) == 0 ? IssueTunnel::echeance : IssueTunnel::coupe;
  return lireReponse(fd, fin);
}

IssueProxys verifierParProxys(const std::vector<std::string>& proxys, const std::string& hote,
                              Horloge::time_point fin) {
  if (proxys.empty()) return IssueProxys::direct;
  for (const auto& texte : proxys) {
    const auto proxy = lireProxy(texte);
    if (!proxy) continue;  // rien qu'on sache joindre : le suivant
    switch (proxy->genre) {
      case Proxy::Genre::direct:
        return IssueProxys::direct;
      case Proxy::Genre::autre:
        // Le moteur passera par lui : ni le résolveur du poste ni un autre proxy ne diraient
        // ce qu'il verra.
        return IssueProxys::nonVerifiable;
      case Proxy::Genre::http:
        break;
    }
    switch (ouvrirTunnel(*proxy, hote, 443, fin)) {
      case IssueTunnel::etabli:
        return IssueProxys::trouve;
      case IssueTunnel::identification:
        return IssueProxys::nonVerifiable;
      case IssueTunnel::hoteInjoignable:
        return IssueProxys::introuvable;
      case IssueTunnel::proxyInjoignable:
        continue;
      case IssueTunnel::refuse:
      case IssueTunnel::illisible:
      case IssueTunnel::coupe:
      case IssueTunnel::echeance:
        return IssueProxys::injoignable;
    }
  }
  return IssueProxys::injoignable;
}

}  // namespace ixo
