#include "common/demarrage.h"

#include <regex>
#include <string_view>

#include "common/ascii.h"
#include "common/config.h"
#include "common/instance.h"
#include "common/nom.h"

namespace ixo {
namespace {

bool estCommutateur(std::string_view argument) {
  const std::string bas = minusculesAscii(argument);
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

// Le nom et la page que donne l'argument, sinon le dernier nom retenu s'il est valide ; ou
// le message d'un argument qui n'en est pas un.
struct Choix {
  std::string nom;
  std::string adresse;
  std::string erreur;
};

Choix choisir(const std::string& argument) {
  Choix c;
  c.nom = copieConfig().derniere;
  // Un fichier édité à la main peut porter n'importe quoi : seul un nom valide est vérifié,
  // sinon l'hôte construit avec lui pourrait désigner un autre domaine.
  if (!std::regex_match(c.nom, motifNom())) c.nom.clear();
  if (!argument.empty()) {
    const auto cible = lireCible(argument);
    if (!cible) return {"", "", cible.erreur().message};
    c.nom = cible.valeur().nom;
    c.adresse = cible.valeur().adresse;
  }
  return c;
}

}  // namespace

std::string instanceAVerifier(const std::string& argument, bool forcer) {
  const Choix c = choisir(argument);
  return forcer || !c.erreur.empty() ? "" : c.nom;
}

bool lienADemander(const std::string& argument, bool forcer) {
  if (forcer || argument.find("://") == std::string::npos) return false;
  const auto cible = lireCible(argument);
  return cible && !instanceRetenue(cible.valeur().nom);
}

std::string demarrage(const std::string& nom, bool forcer) { return decisionDemarrage(nom, forcer).nom; }

Cible decisionDemarrage(const std::string& argument, bool forcer) {
  Choix c = choisir(argument);
  if (!c.erreur.empty()) {
    signalerErreur(c.erreur);
    return {};
  }
  if (c.nom.empty() || forcer) return {};
  if (const auto erreur = verifier(c.nom)) {
    // Le message parle de ce nom-ci, pas forcément du dernier retenu.
    signalerErreur(erreur->message, c.nom, erreur->connexion);
    return {};
  }
  memoriser(c.nom);
  if (c.adresse.empty()) c.adresse = adresseInstance(c.nom);
  return Cible{c.nom, c.adresse};
}

}  // namespace ixo
