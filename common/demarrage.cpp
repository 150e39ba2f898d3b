#include "common/demarrage.h"

#include <optional>
#include <string_view>
#include <utility>

#include "common/ascii.h"
#include "common/config.h"
#include "common/instance.h"
#include "common/nom.h"
#include "common/reglages_admin.h"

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
  if (!estNomInstance(c.nom)) c.nom.clear();
  // L'instance de l'entreprise : verrouillée, elle passe avant ; proposée, à qui n'en a aucune.
  c.nom = instanceDeDepart(c.nom);
  if (!argument.empty()) {
    const auto cible = lireCible(argument);
    if (!cible) return {"", "", cible.erreur().message};
    if (auto refus = refusVerrou(cible.valeur().nom)) return {"", "", refus->message};
    c.nom = cible.valeur().nom;
    c.adresse = cible.valeur().adresse;
  }
  return c;
}

}  // namespace

Cible cibleAVerifier(const std::string& argument, bool forcer) {
  const Choix c = choisir(argument);
  if (forcer || !c.erreur.empty() || c.nom.empty()) return {};
  return {c.nom, c.adresse.empty() ? adresseInstance(c.nom) : c.adresse};
}

bool lienADemander(const std::string& argument, bool forcer) {
  if (forcer || argument.find("://") == std::string::npos) return false;
  const auto cible = lireCible(argument);
  // Celle de l'entreprise n'a pas à être demandée ; une autre, verrouillée, est refusée par la
  // décision elle-même.
  return cible && !instanceRetenue(cible.valeur().nom) && !instanceAdmin(cible.valeur().nom) &&
         !refusVerrou(cible.valeur().nom);
}

void decisionDemarrage(const std::string& argument, bool forcer, const BouclePrincipale& boucle,
                       SuiteDemarrage suite) {
  Choix c = choisir(argument);
  if (!c.erreur.empty()) {
    signalerErreur(c.erreur);
    return suite({});
  }
  if (c.nom.empty() || forcer) return suite({});
  const std::string nom = c.nom;  // avant que la suite ne prenne c
  verifier(nom, boucle, [c = std::move(c), suite = std::move(suite)](std::optional<Erreur> erreur) mutable {
    if (erreur) {
      // Le message parle de ce nom-ci, pas forcément du dernier retenu.
      signalerErreur(erreur->message, c.nom, erreur->connexion);
      return suite({});
    }
    memoriserOuverture(c.nom);
    if (c.adresse.empty()) c.adresse = adresseInstance(c.nom);
    suite(Cible{c.nom, c.adresse});
  });
}

}  // namespace ixo
