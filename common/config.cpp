#include "common/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "common/ascii.h"
#include "common/dossiers.h"
#include "common/json_lecture.h"
#include "common/json_texte.h"
#include "common/nombres.h"

namespace ixo {

namespace {

constexpr size_t recentsMax = 6;
constexpr std::string_view nomFichier = "config.json";

// Crée le dossier et ses parents manquants, en 0755 ; les échecs se voient à l'écriture.
void creerDossiers(const std::string& chemin) {
  for (size_t i = 1; i <= chemin.size(); ++i) {
    if (i == chemin.size() || chemin[i] == '/') ::mkdir(chemin.substr(0, i).c_str(), 0755);
  }
}

bool ecrireTout(int fd, std::string_view texte) {
  while (!texte.empty()) {
    const ssize_t n = ::write(fd, texte.data(), texte.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    texte.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string dossierDe(const std::string& chemin) {
  const auto barre = chemin.rfind('/');
  if (barre == std::string::npos) return ".";
  return barre == 0 ? "/" : chemin.substr(0, barre);
}

// Le fichier que désigne config.json au bout de ses liens symboliques (un gestionnaire de
// fichiers de configuration en pose) ; un lien relatif part du dossier du lien. Rien si la
// chaîne ne finit pas.
std::optional<std::string> cibleFinale(std::string chemin) {
  for (int saut = 0; saut < 40; ++saut) {
    struct stat etat;
    if (::lstat(chemin.c_str(), &etat) != 0 || !S_ISLNK(etat.st_mode)) return chemin;
    std::string cible(4096, '\0');
    const ssize_t n = ::readlink(chemin.c_str(), cible.data(), cible.size());
    if (n <= 0 || static_cast<size_t>(n) >= cible.size()) return std::nullopt;
    cible.resize(static_cast<size_t>(n));
    chemin = cible.front() == '/' ? cible : dossierDe(chemin) + "/" + cible;
  }
  return std::nullopt;
}

// Renomme le fichier à un nom libre « … .invalide », « … .invalide.2 »… Vrai s'il n'y a
// plus rien à perdre : renommé, ou disparu entre-temps.
bool mettreDeCote(const std::string& chemin) {
  struct stat etat;
  if (::lstat(chemin.c_str(), &etat) != 0) return errno == ENOENT;
  if (!S_ISREG(etat.st_mode)) return true;
  for (int n = 1; n <= 100; ++n) {
    std::string cote = chemin + std::string(suffixeConfigInvalide);
    if (n > 1) cote += "." + std::to_string(n);
    if (::lstat(cote.c_str(), &etat) == 0 || errno != ENOENT) continue;
    return ::rename(chemin.c_str(), cote.c_str()) == 0;
  }
  return false;
}

// Un nom de fichier temporaire à côté de config.json : le processus, l'instant et un
// compteur le rendent unique ; O_EXCL écarte ce qu'une panne aurait laissé.
std::string nomTemporaire(const std::string& dossier, std::string_view nom = nomFichier) {
  static std::atomic<unsigned> compteur{0};
  const auto instant = std::chrono::steady_clock::now().time_since_epoch().count();
  char suffixe[64];
  std::snprintf(suffixe, sizeof suffixe, "-%ld-%llx-%u", static_cast<long>(::getpid()),
                static_cast<unsigned long long>(instant), compteur++);
  return joindreChemin(dossier, "." + std::string(nom) + suffixe);
}

// Écrit le texte dans un fichier neuf du dossier de la cible puis le renomme sur elle : un
// lecteur, même après une panne au milieu, trouve l'ancien fichier entier ou le nouveau
// entier. Au bout d'un lien, seul un fichier ordinaire est remplacé ou une cible absente
// créée : un lien vers /dev/null dit « ne rien garder », pas « remplacer /dev/null ».
bool remplacerFichier(const std::string& cible, bool parLien, std::string_view texte,
                      std::string_view nom = nomFichier) {
  struct stat etat;
  if (parLien && ::lstat(cible.c_str(), &etat) == 0 && !S_ISREG(etat.st_mode)) return false;
  const std::string dossier = dossierDe(cible);
  std::string temporaire;
  int fd = -1;
  for (int essai = 0; essai < 16 && fd < 0; ++essai) {
    temporaire = nomTemporaire(dossier, nom);
    fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = ecrireTout(fd, texte) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporaire.c_str(), cible.c_str()) == 0;
  if (!ok) {
    ::unlink(temporaire.c_str());
    return false;
  }
  // Le renommage lui-même doit survivre à une coupure.
  if (const int d = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
    ::fsync(d);
    ::close(d);
  }
  return true;
}

bool memeCle(std::string_view a, std::string_view b) {
  return egalSansCasseAscii(a, b);
}

// Un texte JSON : une chaîne est prise, null vide le champ, tout autre type le laisse tel quel.
void lireTexte(const nlohmann::ordered_json& v, std::string& champ) {
  if (v.is_string()) champ = v.get<std::string>();
  else if (v.is_null()) champ.clear();
}

}  // namespace

std::string dossierAppli() { return joindreChemin(dossierConfigUtilisateur(), "ixo"); }

std::string encoderConfig(const config& c) {
  std::string s = "{\n  \"last\": ";
  ajouterJsonChaine(s, c.derniere);
  s += ",\n  \"recents\": ";
  if (!c.recentes) {
    s += "null";
  } else if (c.recentes->empty()) {
    s += "[]";
  } else {
    s += "[\n";
    for (size_t i = 0; i < c.recentes->size(); ++i) {
      s += "    ";
      ajouterJsonChaine(s, (*c.recentes)[i]);
      s += i + 1 < c.recentes->size() ? ",\n" : "\n";
    }
    s += "  ]";
  }
  s += "\n}";
  return s;
}

bool decoderConfig(std::string_view texte, config& c) {
  NombresC enC;  // le lecteur JSON lit les nombres avec strtod
  const auto borne = bornerNombres(texte);
  const auto json = nlohmann::ordered_json::parse(borne ? std::string_view(*borne) : texte, nullptr, false);
  if (json.is_discarded()) return false;
  if (!json.is_object()) return true;
  for (const auto& [cle, valeur] : json.items()) {
    if (memeCle(cle, "last")) {
      lireTexte(valeur, c.derniere);
    } else if (memeCle(cle, "erreur")) {
      lireTexte(valeur, c.erreur);
    } else if (memeCle(cle, "recents")) {
      if (valeur.is_null()) {
        c.recentes.reset();
      } else if (valeur.is_array()) {
        std::vector<std::string> liste;
        liste.reserve(valeur.size());
        for (const auto& e : valeur) liste.push_back(e.is_string() ? e.get<std::string>() : std::string());
        c.recentes = std::move(liste);
      }
    }
  }
  return true;
}

// Le fil des écritures de config.json, démarré à la première. Il ne touche qu'à son état :
// l'enregistrement lui arrive tout encodé, avec son dossier.
struct Reglages::Ecrivain {
  struct Ecriture {
    std::string dossier;
    std::string texte;
  };
  std::mutex verrou;
  std::condition_variable change;
  std::optional<Ecriture> attente;  // la plus récente pas encore prise
  bool occupe = false;
  bool fin = false;
  // Chargé illisible ou démesuré : à mettre de côté avant d'écrire par-dessus.
  bool ecarter = false;
  std::thread fil;

  // Sous verrou (celui de l'écrivain) : prise par le fil, ou écrite ici sans fil possible.
  void demander(Ecriture e, std::unique_lock<std::mutex>& garde) {
    attente = std::move(e);
    if (!fil.joinable()) {
      try {
        fil = std::thread([this] { tourner(); });
      } catch (const std::system_error&) {
        // Plus de fil : écrite sur place, comme avant qu'il y en ait un.
        Ecriture maintenant = std::move(*attente);
        attente.reset();
        occupe = true;
        const bool ecarterMaintenant = ecarter;
        garde.unlock();
        const bool ecarte = ecrire(maintenant, ecarterMaintenant);
        garde.lock();
        if (ecarte) ecarter = false;
        occupe = false;
        change.notify_all();
        return;
      }
    }
    change.notify_all();
  }

  void tourner() {
    std::unique_lock garde(verrou);
    for (;;) {
      change.wait(garde, [&] { return attente || fin; });
      if (!attente) return;
      Ecriture e = std::move(*attente);
      attente.reset();
      occupe = true;
      const bool ecarterMaintenant = ecarter;
      garde.unlock();
      const bool ecarte = ecrire(e, ecarterMaintenant);
      garde.lock();
      if (ecarte) ecarter = false;
      occupe = false;
      change.notify_all();
    }
  }

  // Vrai quand le fichier illisible est maintenant de côté.
  static bool ecrire(const Ecriture& e, bool ecarterAvant) {
    creerDossiers(e.dossier);
    // Un échec garde le changement en mémoire ; la prochaine écriture réussie le portera.
    const std::string chemin = joindreChemin(e.dossier, nomFichier);
    const auto cible = cibleFinale(chemin);
    if (!cible) return false;  // boucle de liens : rien d'écrit, rien de perdu
    if (ecarterAvant && !mettreDeCote(*cible)) return false;  // jamais par-dessus ce qu'on n'a pas pu lire
    remplacerFichier(*cible, *cible != chemin, e.texte);
    return ecarterAvant;
  }

  void attendre() {
    std::unique_lock garde(verrou);
    change.wait(garde, [&] { return !attente && !occupe; });
  }
};

Reglages::Reglages() : ecrivain_(std::make_unique<Ecrivain>()) {}

Reglages::Reglages(config depart) : cfg_(std::move(depart)), ecrivain_(std::make_unique<Ecrivain>()) {}

Reglages::~Reglages() {
  {
    std::lock_guard garde(ecrivain_->verrou);
    ecrivain_->fin = true;
  }
  ecrivain_->change.notify_all();
  if (ecrivain_->fil.joinable()) ecrivain_->fil.join();
}

void Reglages::charger() {
  std::string texte;
  const Lecture lecture = lireFichierBorne(joindreChemin(dossierAppli(), nomFichier), texte, tailleConfigMax);
  std::lock_guard garde(verrou_);
  {
    std::lock_guard gardeEcrivain(ecrivain_->verrou);
    ecrivain_->ecarter = lecture == Lecture::aEcarter;
  }
  if (lecture == Lecture::lu) decoderConfig(texte, cfg_);
}

void Reglages::sauver() {
  config copie = cfg_;
  copie.erreur.clear();
  // Le dossier est lu ici, sur le fil qui change les réglages : l'environnement n'est pas
  // lu ailleurs pendant qu'un test le change.
  Ecrivain::Ecriture e{dossierAppli(), encoderConfig(copie)};
  std::unique_lock garde(ecrivain_->verrou);
  ecrivain_->demander(std::move(e), garde);
}

void Reglages::memoriser(const std::string& nom) {
  std::lock_guard garde(verrou_);
  cfg_.derniere = nom;
  std::vector<std::string> liste{nom};
  if (cfg_.recentes) {
    for (const auto& r : *cfg_.recentes) {
      if (r == nom) continue;
      if (liste.size() >= recentsMax) break;
      liste.push_back(r);
    }
  }
  cfg_.recentes = std::move(liste);
  sauver();
}

config Reglages::lire() {
  std::lock_guard garde(verrou_);
  config copie = cfg_;
  cfg_.erreur.clear();
  cfg_.erreurNom.clear();
  cfg_.erreurReseau = false;
  return copie;
}

config Reglages::copie() const {
  std::lock_guard garde(verrou_);
  return cfg_;
}

bool Reglages::retenue(const std::string& nom) const {
  std::lock_guard garde(verrou_);
  if (!nom.empty() && cfg_.derniere == nom) return true;
  return cfg_.recentes && std::find(cfg_.recentes->begin(), cfg_.recentes->end(), nom) != cfg_.recentes->end();
}

void Reglages::signalerErreur(const std::string& message, const std::string& nom, bool reseau) {
  std::lock_guard garde(verrou_);
  cfg_.erreur = message;
  cfg_.erreurNom = nom;
  cfg_.erreurReseau = reseau;
}

config Reglages::oublier(const std::string& nom) {
  std::lock_guard garde(verrou_);
  if (cfg_.recentes) std::erase(*cfg_.recentes, nom);
  if (cfg_.derniere == nom) cfg_.derniere.clear();
  sauver();
  return cfg_;
}

void Reglages::attendreEcritures() { ecrivain_->attendre(); }

namespace {

std::mutex& verrouCourants = *new std::mutex;
// Jamais détruits : un fil détaché peut encore s'en servir pendant exit.
std::shared_ptr<Reglages>& courants() {
  static auto& r = *new std::shared_ptr<Reglages>(std::make_shared<Reglages>());
  return r;
}

// À la sortie, ce qui reste à écrire l'est ; posé au chargement du programme.
[[maybe_unused]] const bool sortieGardee = [] {
  std::atexit([] { attendreEcritures(); });
  return true;
}();

}  // namespace

std::shared_ptr<Reglages> reglages() {
  std::lock_guard garde(verrouCourants);
  return courants();
}

std::shared_ptr<Reglages> poserReglages(std::shared_ptr<Reglages> nouveaux) {
  if (!nouveaux) nouveaux = std::make_shared<Reglages>();
  std::lock_guard garde(verrouCourants);
  return std::exchange(courants(), std::move(nouveaux));
}

void chargerConfig() { reglages()->charger(); }
void attendreEcritures() { reglages()->attendreEcritures(); }
void memoriser(const std::string& nom) { reglages()->memoriser(nom); }
config lireConfig() { return reglages()->lire(); }
config copieConfig() { return reglages()->copie(); }
bool instanceRetenue(const std::string& nom) { return reglages()->retenue(nom); }
void signalerErreur(const std::string& message) { reglages()->signalerErreur(message, "", false); }
void signalerErreur(const std::string& message, const std::string& nom, bool reseau) {
  reglages()->signalerErreur(message, nom, reseau);
}
config oublier(const std::string& nom) { return reglages()->oublier(nom); }

std::string fichierDrapeau(std::string_view nom) { return joindreChemin(dossierAppli(), nom); }

bool drapeau(std::string_view nom) {
  struct stat etat;
  return ::stat(fichierDrapeau(nom).c_str(), &etat) == 0;
}

void poserDrapeau(std::string_view nom) {
  creerDossiers(dossierAppli());
  const int fd = ::open(fichierDrapeau(nom).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ecrireTout(fd, "1");
  ::close(fd);
}

Lecture lireFichierBorne(const std::string& chemin, std::string& contenu, size_t max) {
  contenu.clear();
  // O_NONBLOCK : un tube à la place du fichier bloquerait l'ouverture, donc le démarrage,
  // jusqu'à ce qu'un autre programme l'ouvre en écriture.
  const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Lecture::absent;
    struct stat etat;
    return ::stat(chemin.c_str(), &etat) == 0 && S_ISREG(etat.st_mode) ? Lecture::aEcarter : Lecture::absent;
  }
  struct stat etat;
  Lecture resultat = Lecture::aEcarter;
  if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode)) {
    resultat = Lecture::absent;  // dossier, tube, périphérique : ne porte pas de réglages
  } else if (static_cast<uint64_t>(etat.st_size) <= max) {
    char tampon[8192];
    for (;;) {
      const ssize_t n = ::read(fd, tampon, sizeof tampon);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      if (n == 0) {
        resultat = Lecture::lu;
        break;
      }
      contenu.append(tampon, static_cast<size_t>(n));
      if (contenu.size() > max) break;  // grossi depuis fstat
    }
  }
  ::close(fd);
  if (resultat != Lecture::lu) contenu.clear();
  return resultat;
}

bool lireFichierReglages(std::string_view nom, std::string& texte, size_t max) {
  std::string lu;
  if (lireFichierBorne(fichierDrapeau(nom), lu, max) != Lecture::lu) return false;
  texte = std::move(lu);
  return true;
}

bool ecrireFichierReglages(std::string_view nom, std::string_view texte) {
  const std::string dossier = dossierAppli();
  creerDossiers(dossier);
  const std::string chemin = joindreChemin(dossier, nom);
  const auto cible = cibleFinale(chemin);
  return cible && remplacerFichier(*cible, *cible != chemin, texte, nom);
}

}  // namespace ixo
