#include "common/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "common/dossiers.h"
#include "common/json_texte.h"

namespace ixo {

config cfg;
std::mutex verrouConfig;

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

std::string lireFichier(const std::string& chemin, bool& ok) {
  std::string contenu;
  ok = false;
  const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return contenu;
  char tampon[8192];
  for (;;) {
    const ssize_t n = ::read(fd, tampon, sizeof tampon);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    if (n == 0) {
      ok = true;
      break;
    }
    contenu.append(tampon, static_cast<size_t>(n));
  }
  ::close(fd);
  return contenu;
}

// Un nom de fichier temporaire à côté de config.json : le processus, l'instant et un
// compteur le rendent unique ; O_EXCL écarte ce qu'une panne aurait laissé.
std::string nomTemporaire(const std::string& dossier) {
  static std::atomic<unsigned> compteur{0};
  const auto instant = std::chrono::steady_clock::now().time_since_epoch().count();
  char suffixe[64];
  std::snprintf(suffixe, sizeof suffixe, "-%ld-%llx-%u", static_cast<long>(::getpid()),
                static_cast<unsigned long long>(instant), compteur++);
  return joindreChemin(dossier, "." + std::string(nomFichier) + suffixe);
}

// Écrit le texte dans un fichier neuf puis le renomme sur config.json : un lecteur, même
// après une panne au milieu, trouve l'ancien fichier entier ou le nouveau entier.
bool remplacerFichier(const std::string& dossier, std::string_view texte) {
  std::string temporaire;
  int fd = -1;
  for (int essai = 0; essai < 16 && fd < 0; ++essai) {
    temporaire = nomTemporaire(dossier);
    fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = ecrireTout(fd, texte) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporaire.c_str(), joindreChemin(dossier, nomFichier).c_str()) == 0;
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
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto bas = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (bas(a[i]) != bas(b[i])) return false;
  }
  return true;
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
  ajouterJsonChaine(s, c.Last);
  s += ",\n  \"recents\": ";
  if (!c.Recents) {
    s += "null";
  } else if (c.Recents->empty()) {
    s += "[]";
  } else {
    s += "[\n";
    for (size_t i = 0; i < c.Recents->size(); ++i) {
      s += "    ";
      ajouterJsonChaine(s, (*c.Recents)[i]);
      s += i + 1 < c.Recents->size() ? ",\n" : "\n";
    }
    s += "  ]";
  }
  s += "\n}";
  return s;
}

bool decoderConfig(std::string_view texte, config& c) {
  const auto json = nlohmann::ordered_json::parse(texte, nullptr, false);
  if (json.is_discarded()) return false;
  if (!json.is_object()) return true;
  for (const auto& [cle, valeur] : json.items()) {
    if (memeCle(cle, "last")) {
      lireTexte(valeur, c.Last);
    } else if (memeCle(cle, "erreur")) {
      lireTexte(valeur, c.Erreur);
    } else if (memeCle(cle, "recents")) {
      if (valeur.is_null()) {
        c.Recents.reset();
      } else if (valeur.is_array()) {
        std::vector<std::string> liste;
        liste.reserve(valeur.size());
        for (const auto& e : valeur) liste.push_back(e.is_string() ? e.get<std::string>() : std::string());
        c.Recents = std::move(liste);
      }
    }
  }
  return true;
}

void chargerConfig() {
  bool lu = false;
  const std::string texte = lireFichier(joindreChemin(dossierAppli(), nomFichier), lu);
  if (!lu) return;
  std::lock_guard garde(verrouConfig);
  decoderConfig(texte, cfg);
}

void sauverConfig() {
  const std::string dossier = dossierAppli();
  creerDossiers(dossier);
  config copie = cfg;
  copie.Erreur.clear();
  // Un échec garde le changement en mémoire ; la prochaine écriture réussie le portera.
  remplacerFichier(dossier, encoderConfig(copie));
}

void memoriser(const std::string& nom) {
  std::lock_guard garde(verrouConfig);
  cfg.Last = nom;
  std::vector<std::string> liste{nom};
  if (cfg.Recents) {
    for (const auto& r : *cfg.Recents) {
      if (r == nom) continue;
      if (liste.size() >= recentsMax) break;
      liste.push_back(r);
    }
  }
  cfg.Recents = std::move(liste);
  sauverConfig();
}

config lireConfig() {
  std::lock_guard garde(verrouConfig);
  config copie = cfg;
  cfg.Erreur.clear();
  return copie;
}

void signalerErreur(const std::string& message) {
  std::lock_guard garde(verrouConfig);
  cfg.Erreur = message;
}

config oublier(const std::string& nom) {
  std::lock_guard garde(verrouConfig);
  if (cfg.Recents) std::erase(*cfg.Recents, nom);
  if (cfg.Last == nom) cfg.Last.clear();
  sauverConfig();
  return cfg;
}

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

}  // namespace ixo
