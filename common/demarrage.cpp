#include "common/demarrage.h"

#include <regex>
#include <string_view>

#include "common/config.h"
#include "common/instance.h"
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

std::string demarrage(const std::string& nom, bool forcer) { return decisionDemarrage(nom, forcer).nom; }

Cible decisionDemarrage(const std::string& argument, bool forcer) {
  std::string choisi;
  {
    std::lock_guard garde(verrouConfig);
    choisi = cfg.Last;
  }
  // Un fichier édité à la main peut porter n'importe quoi : seul un nom valide est vérifié,
  // sinon l'hôte construit avec lui pourrait désigner un autre domaine.
  if (!std::regex_match(choisi, motifNom())) choisi.clear();
  std::string adresse;
  if (!argument.empty()) {
    const auto cible = lireCible(argument);
    if (!cible) {
      signalerErreur(cible.erreur().message);
      return {};
    }
    choisi = cible.valeur().nom;
    adresse = cible.valeur().adresse;
  }
  if (choisi.empty() || forcer) return {};
  if (const auto erreur = verifier(choisi)) {
    signalerErreur(erreur->message);
    return {};
  }
  memoriser(choisi);
  if (adresse.empty()) adresse = adresseInstance(choisi);
  return Cible{choisi, adresse};
}

}  // namespace ixo
