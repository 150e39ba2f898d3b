#pragma once
// Outils des tests des réglages : un HOME temporaire, l'environnement rendu à la fin.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "common/config.h"
#include "common/dossiers.h"

namespace essai {

// Après les écritures de réglages demandées jusqu'ici.
inline std::optional<std::string> lire(const std::string& chemin) {
  ixo::attendreEcritures();
  std::ifstream f(chemin, std::ios::binary);
  if (!f) return std::nullopt;
  std::ostringstream s;
  s << f.rdbuf();
  if (f.bad()) return std::nullopt;
  return s.str();
}

inline void ecrire(const std::string& chemin, const std::string& texte) {
  std::filesystem::create_directories(std::filesystem::path(chemin).parent_path());
  // The temporary stream is closed at the end of the statement, so the text is visible to whatever
  // reads the file next.
  std::ofstream(chemin, std::ios::binary | std::ios::trunc) << texte;
}

// Des réglages neufs pour le test (rend ceux d'avant).
inline std::shared_ptr<ixo::Reglages> viderConfig() { return ixo::poserReglages(nullptr); }

// HOME pointe un dossier neuf ; TMPDIR et XDG_CONFIG_HOME sont retirés ; tout est rendu,
// la convention et cfg compris, à la destruction.
class Environnement {
 public:
  Environnement() : convention_(ixo::conventionCourante()) {
    for (const char* nom : {"HOME", "TMPDIR", "XDG_CONFIG_HOME"}) {
      const char* v = std::getenv(nom);
      if (v) anciens_[nom] = v;
    }
    std::string modele = (std::filesystem::temp_directory_path() / "ixo-essai-XXXXXX").string();
    if (!::mkdtemp(modele.data())) throw std::runtime_error("mkdtemp");
    racine_ = modele;
    maison_ = racine_ + "/maison";
    std::filesystem::create_directories(maison_);
    ::setenv("HOME", maison_.c_str(), 1);
    ::unsetenv("TMPDIR");
    ::unsetenv("XDG_CONFIG_HOME");
    anciensReglages_ = viderConfig();
  }
  ~Environnement() {
    // Ce qui reste à écrire l'est dans le dossier du test, avant qu'il disparaisse.
    ixo::attendreEcritures();
    ixo::poserReglages(std::move(anciensReglages_));
    for (const char* nom : {"HOME", "TMPDIR", "XDG_CONFIG_HOME"}) {
      const auto v = anciens_.find(nom);
      if (v == anciens_.end()) ::unsetenv(nom);
      else ::setenv(nom, v->second.c_str(), 1);
    }
    ixo::choisirConvention(convention_);
    std::error_code ignore;
    std::filesystem::remove_all(racine_, ignore);
  }
  Environnement(const Environnement&) = delete;
  Environnement& operator=(const Environnement&) = delete;

  const std::string& racine() const { return racine_; }
  const std::string& maison() const { return maison_; }
  // Après les écritures demandées jusqu'ici : le test lit ce qu'elles ont laissé.
  std::string fichierConfig() const {
    ixo::attendreEcritures();
    return ixo::dossierAppli() + "/config.json";
  }

 private:
  ixo::Convention convention_;
  std::shared_ptr<ixo::Reglages> anciensReglages_;
  std::map<std::string, std::string> anciens_;
  std::string racine_, maison_;
};

}  // namespace essai
