// verifier face à un vrai serveur DNS (dnsmasq) dans un monde privé : espaces de noms
// réseau et montage à nous, resolv.conf, nsswitch.conf et hosts remplacés par montage lié.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/domaine.h"
#include "common/nom.h"

namespace {

using namespace std::chrono_literals;
const std::string D(ixo::domaineService);

std::string introuvable(const std::string& nom) {
  return "Instance « " + nom + "." + D + " » introuvable. Vérifiez l'orthographe.";
}
std::string injoignable(const std::string& nom) {
  return "Impossible de joindre " + nom + "." + D + ". Vérifiez votre connexion Internet.";
}

// Une requête A brute vers 127.0.0.1 : le code de réponse, ou -1 sans réponse à temps.
int codeReponse(const std::string& nom, uint16_t port, std::chrono::milliseconds delai) {
  std::string paquet("\x12\x34\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00", 12);
  std::istringstream etiquettes(nom);
  for (std::string e; std::getline(etiquettes, e, '.');) paquet += static_cast<char>(e.size()) + e;
  paquet += std::string("\x00\x00\x01\x00\x01", 5);

  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  sockaddr_in serveur{};
  serveur.sin_family = AF_INET;
  serveur.sin_port = htons(port);
  serveur.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int code = -1;
  if (::sendto(s, paquet.data(), paquet.size(), 0, reinterpret_cast<sockaddr*>(&serveur), sizeof serveur) > 0) {
    pollfd p{s, POLLIN, 0};
    unsigned char reponse[512];
    if (::poll(&p, 1, static_cast<int>(delai.count())) == 1 && ::recv(s, reponse, sizeof reponse, 0) >= 12)
      code = reponse[3] & 0x0F;
  }
  ::close(s);
  return code;
}

class MondeDns : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "il faut être root pour créer les espaces de noms";
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0)
      GTEST_SKIP() << "espaces de noms refusés : " << std::strerror(errno);
    // Rien de ce qu'on monte ici ne doit remonter vers le système.
    ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
    allumerBoucle();
    // Une adresse IPv4 ordinaire : la machine paraît sur un réseau IPv4 seul, là où
    // AI_ADDRCONFIG écarterait les hôtes qui n'ont que des adresses IPv6.
    ASSERT_EQ(std::system("ip address add 10.53.0.1/32 dev lo"), 0);

    std::string modele = (std::filesystem::temp_directory_path() / "ixo-dns-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(modele.data()));
    dossier_ = modele;
    ::chmod(dossier_.c_str(), 0755);

    remplacer("/etc/hosts", "127.0.0.1 localhost\n::1 localhost\n");
    remplacer("/etc/nsswitch.conf", "hosts: files dns\n");
    // Un nscd de l'hôte répondrait à notre place.
    if (std::filesystem::exists("/run/nscd") && ::mount("tmpfs", "/run/nscd", "tmpfs", 0, nullptr) == 0)
      montages_.push_back("/run/nscd");
  }

  void TearDown() override {
    for (const pid_t p : processus_) {
      ::kill(p, SIGTERM);
      ::waitpid(p, nullptr, 0);
    }
    for (const int s : prises_) ::close(s);
    for (auto m = montages_.rbegin(); m != montages_.rend(); ++m) ::umount2(m->c_str(), MNT_DETACH);
    std::error_code ignore;
    if (!dossier_.empty()) std::filesystem::remove_all(dossier_, ignore);
  }

  void allumerBoucle() {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq i{};
    std::strcpy(i.ifr_name, "lo");
    ASSERT_EQ(::ioctl(s, SIOCGIFFLAGS, &i), 0);
    i.ifr_flags |= IFF_UP;
    ASSERT_EQ(::ioctl(s, SIOCSIFFLAGS, &i), 0) << std::strerror(errno);
    ::close(s);
  }

  // Monte un fichier à nous par-dessus un fichier du système, dans notre espace seulement.
  void remplacer(const std::string& cible, const std::string& texte) {
    const std::string source = dossier_ + "/" + std::filesystem::path(cible).filename().string();
    std::ofstream(source) << texte;
    ASSERT_EQ(::mount(source.c_str(), cible.c_str(), nullptr, MS_BIND, nullptr), 0)
        << cible << " : " << std::strerror(errno);
    montages_.push_back(cible);
  }

  void serveurDeNoms(const std::string& adresse) { remplacer("/etc/resolv.conf", "nameserver " + adresse + "\n"); }

  // Lance dnsmasq au premier plan avec sa configuration et son propre journal.
  void dnsmasq(const std::string& nom, uint16_t port, const std::string& reglages) {
    const std::string conf = dossier_ + "/" + nom + ".conf";
    const std::string journal = dossier_ + "/" + nom + ".log";
    std::ofstream(conf) << "port=" << port << "\nlisten-address=127.0.0.1\nbind-interfaces\n"
                        << "no-resolv\nno-hosts\nlog-queries=extra\nlog-facility=" << journal << "\n"
                        << reglages;
    const pid_t p = ::fork();
    ASSERT_GE(p, 0);
    if (p == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      // dnsmasq garde ses descripteurs de sortie : qu'ils aillent à son journal.
      const int sortie = ::open((journal + ".sortie").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(sortie, 1);
      ::dup2(sortie, 2);
      const char* argv[] = {"dnsmasq", "--keep-in-foreground", "--pid-file=", "-C", conf.c_str(), nullptr};
      ::execvp("dnsmasq", const_cast<char* const*>(argv));
      ::execv("/usr/sbin/dnsmasq", const_cast<char* const*>(argv));
      ::_exit(127);
    }
    processus_.push_back(p);
    for (auto fin = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < fin;) {
      if (codeReponse("pret." + D, port, 100ms) >= 0) return;
      int etat = 0;
      if (::waitpid(p, &etat, WNOHANG) == p) {
        processus_.pop_back();
        FAIL() << "dnsmasq " << nom << " s'est arrêté (" << etat << ") :\n" << lire(journal + ".sortie");
      }
    }
    FAIL() << "dnsmasq " << nom << " ne répond pas :\n" << lire(journal);
  }

  // Un serveur qui reçoit et ne répond jamais : une prise UDP liée qu'on ne lit pas.
  void serveurMuet() {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(53);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
    prises_.push_back(s);
  }

  static std::string lire(const std::string& chemin) {
    std::ifstream f(chemin);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }

  std::string dossier_;
  std::vector<pid_t> processus_;
  std::vector<int> prises_;
  std::vector<std::string> montages_;
};

TEST_F(MondeDns, ReponsesDuServeur) {
  serveurDeNoms("127.0.0.1");
  dnsmasq("principal", 53,
          "local=/" + D + "/\n"
          "host-record=existe." + D + ",10.1.2.3\n"
          "host-record=v6." + D + ",fd00::1\n"
          "txt-record=sansadresse." + D + ",\"aucune adresse\"\n");
  const std::tuple<std::string, ixo::Resolution, std::string> cas[] = {
      {"existe", ixo::Resolution::trouve, ""},
      {"v6", ixo::Resolution::trouve, ""},  // IPv6 seule vue d'une machine IPv4 : trouvée
      {"inconnu", ixo::Resolution::introuvable, introuvable("inconnu")},      // EAI_NONAME
      {"sansadresse", ixo::Resolution::introuvable, introuvable("sansadresse")},  // EAI_NODATA
  };
  for (const auto& [nom, resolution, message] : cas) {
    EXPECT_EQ(ixo::resoudreSysteme(nom + "." + D), resolution) << nom;
    const auto erreur = ixo::verifier(nom);
    EXPECT_EQ(erreur ? erreur->message : "", message) << nom;
  }
}

// Un serveur qui répond SERVFAIL : dnsmasq valide DNSSEC avec une ancre de confiance fausse,
// si bien qu'aucune réponse de son amont ne passe la validation.
TEST_F(MondeDns, ServeurEnPanne) {
  serveurDeNoms("127.0.0.1");
  dnsmasq("amont", 5300, "local=/" + D + "/\nhost-record=panne." + D + ",10.9.9.9\n");
  dnsmasq("principal", 53,
          "server=127.0.0.1#5300\ndnssec\n"
          "trust-anchor=.,12345,8,2,0000000000000000000000000000000000000000000000000000000000000000\n");
  ASSERT_EQ(codeReponse("panne." + D, 53, 3000ms), 2) << "le serveur devait répondre SERVFAIL";
  EXPECT_EQ(ixo::resoudreSysteme("panne." + D), ixo::Resolution::echec);
  const auto erreur = ixo::verifier("panne");
  ASSERT_TRUE(erreur);
  EXPECT_EQ(erreur->message, injoignable("panne"));
}

// Un serveur muet : glibc attendrait 2 × 5 s, l'échéance de 6 s répond avant.
TEST_F(MondeDns, ServeurMuet) {
  serveurDeNoms("127.0.0.1");
  serveurMuet();
  const auto debut = std::chrono::steady_clock::now();
  const auto erreur = ixo::verifier("muet");
  const auto duree = std::chrono::steady_clock::now() - debut;
  ASSERT_TRUE(erreur);
  EXPECT_EQ(erreur->message, injoignable("muet"));
  // Les six secondes promises, écrites ici et non reprises du code.
  EXPECT_GE(duree, 6s);
  EXPECT_LT(duree, 8s);
}

// Hors ligne : aucune route vers le serveur de noms. Jamais « introuvable ».
TEST_F(MondeDns, HorsLigne) {
  serveurDeNoms("192.0.2.1");
  EXPECT_EQ(ixo::resoudreSysteme("existe." + D), ixo::Resolution::echec);
  const auto erreur = ixo::verifier("existe");
  ASSERT_TRUE(erreur);
  EXPECT_EQ(erreur->message, injoignable("existe"));
}

}  // namespace
