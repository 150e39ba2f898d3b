#include "common/demarrage.h"

#include <regex>
#include <string_view>

#include "common/config.h"
#include "common/nom.h"

namespace ixo {
namespace {

bool estCommutateur(std::string_view argument) {
  std::string bas(argument);
  for (char& c : bas) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return bas == "/reset" || bas == "--reset" || bas == "/changer" || bas == "--changer";
}

}  // namespace

ArgumentsLancement argumentsLancement(int argc, const char* const* argv) {
  ArgumentsLancement a;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i] ? argv[i] : "";
    if (estCommutateur(argument)) {
      a.forcer = true;
    } else if (argument == "--version") {
      a.version = true;
    } else if (!argument.starts_with('-')) {
      a.nom = argument;  // le dernier l'emporte, même vide
    }
  }
  return a;
}

std::string texteVersion() { return "ixo " IXO_VERSION; }

namespace {

// Le nom donné, normalisé, sinon le dernier retenu s'il est valide ; ou le message d'un nom
// donné qui n'en est pas un.
struct Choix {
  std::string nom;
  std::string erreur;
};

Choix choisir(const std::string& nom) {
  Choix c;
  {
    std::lock_guard garde(verrouConfig);
    c.nom = cfg.Last;
  }
  // Un fichier édité à la main peut porter n'importe quoi : seul un nom valide est vérifié,
  // sinon l'hôte construit avec lui pourrait désigner un autre domaine.
  if (!std::regex_match(c.nom, motifNom())) c.nom.clear();
  if (!nom.empty()) {
    const auto normal = normaliser(nom);
    if (!normal) return {"", normal.erreur().message};
    c.nom = normal.valeur();
  }
  return c;
}

}  // namespace

std::string instanceAVerifier(const std::string& nom, bool forcer) {
  const Choix c = choisir(nom);
  return forcer || !c.erreur.empty() ? "" : c.nom;
}

std::string demarrage(const std::string& nom, bool forcer) {
  const Choix c = choisir(nom);
  if (!c.erreur.empty()) {
    signalerErreur(c.erreur);
    return "";
  }
  if (c.nom.empty() || forcer) return "";
  if (const auto erreur = verifier(c.nom)) {
    signalerErreur(erreur->message);
    return "";
  }
  memoriser(c.nom);
  return c.nom;
}

}  // namespace ixo
