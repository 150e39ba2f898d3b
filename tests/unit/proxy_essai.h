#pragma once
// Un proxy HTTP de remplacement sur la boucle locale, pour les essais : il lit chaque requête
// jusqu'à sa ligne vide, la note, et répond ce que la conduite du test décide. De vraies prises
// sur 127.0.0.1 : la vérification y passe comme elle passerait par un proxy d'entreprise.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace essai {

class ProxyEssai {
 public:
  struct Reponse {
    std::string octets;  // ce qui part, tel quel
    enum class Fin {
      fermer,    // puis la connexion se ferme
      garder,    // puis plus rien, la connexion reste ouverte
      deverser,  // puis des octets sans fin, tant que l'autre lit
    } fin = Fin::fermer;
  };
  using Conduite = std::function<Reponse(const std::string& requete)>;

  explicit ProxyEssai(Conduite conduite) : conduite_(std::move(conduite)) {
    ecoute_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof a;
    if (::bind(ecoute_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(ecoute_, 16) == 0 &&
        ::getsockname(ecoute_, reinterpret_cast<sockaddr*>(&a), &taille) == 0)
      port_ = ntohs(a.sin_port);
    fil_ = std::thread([this] { servir(); });
  }
  ~ProxyEssai() { arreter(); }
  ProxyEssai(const ProxyEssai&) = delete;
  ProxyEssai& operator=(const ProxyEssai&) = delete;

  std::uint16_t port() const { return port_; }
  std::string adresse() const { return "http://127.0.0.1:" + std::to_string(port_); }

  std::vector<std::string> requetes() const {
    std::lock_guard l(verrou_);
    return requetes_;
  }

  // Le proxy s'arrête : plus d'écoute, chaque connexion fermée.
  void arreter() {
    if (!fil_.joinable()) return;
    fin_ = true;
    fil_.join();
    for (const int c : gardees_) ::close(c);
    gardees_.clear();
    ::close(ecoute_);
  }

  // Un port de la boucle locale où personne n'écoute : la connexion y est refusée.
  static std::uint16_t portFerme() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &taille);
    ::close(s);
    return ntohs(a.sin_port);
  }

 private:
  void servir() {
    while (!fin_) {
      pollfd p{ecoute_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int c = ::accept(ecoute_, nullptr, nullptr);
      if (c < 0) continue;
      traiter(c);
    }
  }

  void traiter(int c) {
    std::string requete;
    char tampon[1024];
    while (requete.find("\r\n\r\n") == std::string::npos && requete.size() < 8192 && !fin_) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::recv(c, tampon, sizeof tampon, 0);
      if (n <= 0) break;
      requete.append(tampon, static_cast<size_t>(n));
    }
    {
      std::lock_guard l(verrou_);
      requetes_.push_back(requete);
    }
    const Reponse r = conduite_(requete);
    envoyer(c, r.octets);
    if (r.fin == Reponse::Fin::deverser) {
      const std::string bourrage(4096, 'x');
      while (!fin_ && envoyer(c, bourrage)) {
      }
    }
    if (r.fin == Reponse::Fin::fermer || r.fin == Reponse::Fin::deverser)
      ::close(c);
    else
      gardees_.push_back(c);
  }

  static bool envoyer(int c, const std::string& octets) {
    size_t fait = 0;
    while (fait < octets.size()) {
      const ssize_t n = ::send(c, octets.data() + fait, octets.size() - fait, MSG_NOSIGNAL);
      if (n <= 0) return false;
      fait += static_cast<size_t>(n);
    }
    return true;
  }

  Conduite conduite_;
  int ecoute_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> fin_{false};
  std::thread fil_;
  mutable std::mutex verrou_;
  std::vector<std::string> requetes_;
  std::vector<int> gardees_;  // fil du proxy seulement, puis arreter
};

}  // namespace essai
