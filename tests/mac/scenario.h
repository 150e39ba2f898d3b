#pragma once
// Le décor des scénarios de la coquille : un dossier personnel neuf, des réglages vides,
// un résolveur DNS choisi par le test, une réserve ouverte, la classe déléguée enregistrée
// (une fois par processus, comme dans le programme) et un journal vide.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/dossiers.h"
#include "common/jeton.h"
#include "common/nom.h"
#include "main_darwin/delegue.h"
#include "main_darwin/etat.h"
#include "main_darwin/lancement.h"
#include "main_darwin/objc.h"
#include "tests/mac/plateforme/banc.h"

namespace scenario {

using ixo::id;
using ixo::msg;
using ixo::nil;
using ixo::NSInteger;
using ixo::NSUInteger;
using ixo::SEL;

inline sim::id s(id p) { return sim::objet(p); }
inline id p(sim::id o) { return reinterpret_cast<id>(o); }

// Après les écritures de réglages demandées jusqu'ici.
inline std::string lire(const std::filesystem::path& chemin) {
  ixo::attendreEcritures();
  std::ifstream f(chemin, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

inline void ecrire(const std::filesystem::path& chemin, const std::string& texte) {
  std::filesystem::create_directories(chemin.parent_path());
  std::ofstream(chemin, std::ios::binary) << texte;
}

// Le corps d’un message tel que le poste le pont du cadre principal : avec son secret et,
// pour l’accueil, le jeton de l’accueil affiché. Un corps qui n’est pas un objet reste tel quel.
inline std::string signe(std::string_view corps) {
  std::string t(corps);
  if (t.size() < 2 || t.front() != '{' || t.back() != '}') return t;
  t.pop_back();
  if (t.size() > 1) t += ',';
  return t + "\"jeton\":\"" + ixo::jetonPont() + "\",\"accueil\":\"" + ixo::etatPrincipal().jetonAccueil() + "\"}";
}

// L’argument cité de loadHTMLString:baseURL: est-il l’accueil rendu, quel que soit son jeton ?
// La vue principale tenue pour montrer une page de l’instance nom, ouverte et validée, sans
// que la plateforme ait rien reçu.
inline void surInstance(const std::string& nom = "acme") {
  const std::string adresse = "https://" + nom + ".ixo.example/";
  (void)ixo::etatPrincipal().naviguer(nom, adresse);
  (void)ixo::etatPrincipal().documentValide(adresse, false);
}

inline bool estAccueil(std::string cite, const std::string& page) {
  const std::string marque = "var JETON = '";
  const size_t i = cite.find(marque);
  if (i == std::string::npos || cite.size() < i + marque.size() + 32) return false;
  cite.replace(i + marque.size(), 32, "{{JETON}}");
  return cite == sim::chaineCitee(page);
}

class Scenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(ixo::chargerRuntime());
    sim::reinitialiser();
    // ixo.app : le paquet principal a son identifiant (Info.plist).
    sim::identifiantPaquet("example.ixo.bureau");
    static std::atomic<int> numero{0};
    maison_ = std::filesystem::temp_directory_path() /
              ("ixo-mac-" + std::to_string(::getpid()) + "-" + std::to_string(numero++));
    std::filesystem::remove_all(maison_);
    std::filesystem::create_directories(maison_);
    ::setenv("HOME", maison_.c_str(), 1);
    ixo::choisirConvention(ixo::Convention::macos);
    ixo::poserReglages(nullptr);
    ixo::etatPrincipal() = {};
    ixo::fenetre = ixo::vue = nil;
    ancien_ = ixo::remplacerResolveur([this](const std::string& hote) {
      ++requetes_;
      return existants_.count(hote) ? ixo::Resolution::trouve : ixo::Resolution::introuvable;
    });
    // Le lancement pose la sonde de SystemConfiguration ; chaque test part sans elle.
    ancienneSonde_ = ixo::remplacerSondeHorsLigne(nullptr);
    reserve_ = msg<id>(ixo::classe("NSAutoreleasePool"), "new");
    ASSERT_FALSE(ixo::enregistrerDelegue());
    sim::viderJournal();
  }

  void TearDown() override {
    msg<void>(reserve_, "drain");
    ixo::remplacerResolveur(ancien_);
    ixo::remplacerSondeHorsLigne(ancienneSonde_);
    ixo::attendreEcritures();  // rien n'écrit plus dans le dossier qui s'en va
    std::filesystem::remove_all(maison_);
  }

  std::filesystem::path dossierAppli() const { return maison_ / "Library/Application Support/ixo"; }
  // Après les écritures demandées jusqu'ici : le test lit ce qu'elles ont laissé.
  std::filesystem::path fichierConfig() const {
    ixo::attendreEcritures();
    return dossierAppli() / "config.json";
  }

  // Le programme lancé avec ces arguments ; les étapes se déroulent dans sa boucle.
  int lancer(std::vector<std::string> arguments = {}, std::vector<std::function<void()>> etapes = {},
             const ixo::Cadres& cadres = {}) {
    arguments.insert(arguments.begin(), "ixo");
    std::vector<const char*> argv;
    for (auto& a : arguments) argv.push_back(a.c_str());
    sim::scenario(std::move(etapes));
    return ixo::lancer(static_cast<int>(argv.size()), argv.data(), cadres);
  }

  // Le résolveur ne connaît que ces hôtes ; il compte les demandes.
  std::set<std::string> existants_;
  std::atomic<int> requetes_{0};
  std::filesystem::path maison_;

 private:
  ixo::Resolveur ancien_;
  ixo::SondeHorsLigne ancienneSonde_;
  id reserve_ = nil;
};

}  // namespace scenario
