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

std::string demarrage(const std::string& nom, bool forcer) {
  std::string choisi;
  {
    std::lock_guard garde(verrouConfig);
    choisi = cfg.Last;
  }
  // Un fichier édité à la main peut porter n'importe quoi : seul un nom valide est vérifié,
  // sinon l'hôte construit avec lui pourrait désigner un autre domaine.
  if (!std::regex_match(choisi, motifNom())) choisi.clear();
  if (!nom.empty()) {
    const auto normal = normaliser(nom);
    if (!normal) {
      signalerErreur(normal.erreur().message);
      return "";
    }
    choisi = normal.valeur();
  }
  if (choisi.empty() || forcer) return "";
  if (const auto erreur = verifier(choisi)) {
    signalerErreur(erreur->message);
    return "";
  }
  memoriser(choisi);
  return choisi;
}

}  // namespace ixo
