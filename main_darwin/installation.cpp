#include "main_darwin/installation.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/config.h"
#include "common/dossiers.h"
#include "common/reglages_admin.h"
#include "main_darwin/alerte.h"
#include "main_darwin/etat.h"
#include "main_darwin/objc.h"

extern char** environ;

namespace ixo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view marqueur = "ne-pas-installer";
constexpr std::string_view conseil = "Glissez ixo.app dans le dossier Applications depuis le Finder.";

bool commencePar(std::string_view texte, std::string_view debut) { return texte.substr(0, debut.size()) == debut; }

// Un fichier neuf au nom imprévisible : O_EXCL et O_NOFOLLOW, aucun lien posé d’avance
// n’est suivi. Vrai si le dossier accepte d’y écrire.
bool dossierInscriptible(const std::string& dossier) {
  std::random_device alea;
  std::uniform_int_distribution<unsigned long> chiffres(0, 999999999UL);
  for (int essai = 0; essai < 16; ++essai) {
    const std::string sonde = dossier + "/.ixo-test" + std::to_string(chiffres(alea));
    const int fd = ::open(sonde.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(sonde.c_str());
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Lance l’outil sans interpréteur, arguments tels quels, et attend sa fin. Rend le texte
// de l’échec, rien si l’outil a fini à 0.
std::optional<std::string> executer(const std::string& outil, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(outil.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (const int e = ::posix_spawn(&pid, outil.c_str(), nullptr, nullptr, argv.data(), environ)) return std::strerror(e);
  int statut = 0;
  while (::waitpid(pid, &statut, 0) < 0)
    if (errno != EINTR) return std::strerror(errno);
  if (WIFEXITED(statut)) {
    if (WEXITSTATUS(statut) == 0) return std::nullopt;
    return "exit status " + std::to_string(WEXITSTATUS(statut));
  }
  // Un outil tué n’a pas copié : c’est un échec, jamais une réussite.
  return "signal " + std::to_string(WTERMSIG(statut));
}

// Lance sans attendre ni laisser de zombie : un enfant intermédiaire lance l’outil et
// finit aussitôt ; le petit-enfant est repris par le système.
void lancerDetache(const std::string& outil, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(outil.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t intermediaire = ::fork();
  if (intermediaire < 0) return;
  if (intermediaire == 0) {
    // Seulement des appels sûrs après fork dans un processus à plusieurs fils.
    const pid_t petit = ::fork();
    if (petit == 0) {
      ::execve(outil.c_str(), argv.data(), environ);
      ::_exit(127);
    }
    ::_exit(petit < 0 ? 1 : 0);
  }
  while (::waitpid(intermediaire, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Chaque dossier manquant en 0755 ; un échec se verra à la copie.
void creerDossiers(const std::string& chemin) {
  fs::path partiel;
  for (const fs::path& morceau : fs::path(chemin)) {
    partiel /= morceau;
    if (morceau != "/") ::mkdir(partiel.c_str(), 0755);
  }
}

bool echec(const std::string& erreur) {
  const std::string texte = std::string(conseil) + "\n\n" + erreur;
  alerte("Installation impossible", texte, {"OK"});
  poserDrapeau(marqueur);
  return false;
}

}  // namespace

CheminsInstallation& cheminsInstallation() {
  static CheminsInstallation c{IXO_DOSSIER_APPLICATIONS, IXO_OUTIL_DITTO, IXO_OUTIL_OPEN};
  return c;
}

bool proposerInstallation() {
  // L’administrateur peut ne pas vouloir de l’offre (ixo posé autrement sur ses postes).
  if (!offrirInstallation()) return false;
  const CheminsInstallation& chemins = cheminsInstallation();
  const std::string paquet = texteDe(msg<id>(msg<id>(classe("NSBundle"), "mainBundle"), "bundlePath"));
  if (paquet.size() < 4 || paquet.compare(paquet.size() - 4, 4, ".app") != 0) return false;
  const std::string maison = dossierPersonnel();
  if (commencePar(paquet, chemins.applications + "/")) return false;
  const std::string applicationsPerso = maison.empty() ? std::string() : joindreChemin(maison, "Applications");
  if (!applicationsPerso.empty() && commencePar(paquet, applicationsPerso + "/")) return false;
  if (drapeau(marqueur)) return false;

  msg<void>(appli, "activateIgnoringOtherApps:", YES);
  const int choix = alerte("Installer ixo dans le dossier Applications ?",
                           "ixo apparaîtra dans le Launchpad et vous pourrez le garder dans le Dock.",
                           {"Installer", "Plus tard"});
  if (choix != 0) {
    poserDrapeau(marqueur);
    return false;
  }

  std::string destination;
  if (dossierInscriptible(chemins.applications)) {
    destination = chemins.applications + "/ixo.app";
  } else {
    // Sans dossier personnel, un chemin relatif irait dans le dossier courant.
    if (applicationsPerso.empty()) return echec("dossier personnel inconnu");
    creerDossiers(applicationsPerso);
    destination = applicationsPerso + "/ixo.app";
  }

  std::error_code ec;
  fs::remove_all(destination, ec);
  if (auto erreur = executer(chemins.ditto, {paquet, destination})) return echec(*erreur);

  // Une application translocalisée tourne depuis un lieu en lecture seule : rien à jeter.
  if (paquet.find("/AppTranslocation/") == std::string::npos) {
    id url = msg<id>(classe("NSURL"), "fileURLWithPath:", nsStr(paquet));
    msg<BOOL>(msg<id>(classe("NSFileManager"), "defaultManager"), "trashItemAtURL:resultingItemURL:error:", url,
              static_cast<id*>(nullptr), static_cast<id*>(nullptr));
  }
  lancerDetache(chemins.open, {"-n", destination});
  return true;
}

}  // namespace ixo
