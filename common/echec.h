#pragma once
// Un chargement du cadre principal qui échoue avant tout contenu : l’ouverture de
// l’instance revient à l’accueil ; tout autre échec montre notre page d’erreur en place,
// à l’adresse qui a échoué, et ixo réessaie de lui-même.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/navigation.h"

namespace ixo {

enum class SuiteEchec {
  ignorer,     // annulé, ou l’accueil lui-même : rien à montrer
  accueil,     // le chargement qui ouvrait l’instance : l’accueil et son message
  pageErreur,  // la page d’erreur en place, dans la fenêtre de la vue
};

// ouverture : la vue principale n’a encore validé aucun document depuis naviguer.
SuiteEchec suiteEchec(bool vuePrincipale, bool surAccueil, bool ouverture, std::string_view domaine,
                      std::int64_t code, std::span<const EchecIgnore> ignores);

// Attente avant l’essai suivant : 2, 4, 8… s, jamais plus de 60 s.
std::chrono::seconds delaiReprise(unsigned essai);

// Ce qu’une vue sait de sa page d’erreur. La coquille note l’échec, charge la page, puis
// dit chaque document validé : le premier après l’échec est notre page, tout autre veut
// dire que l’utilisateur est ailleurs, et les essais s’arrêtent.
class Reprise {
 public:
  // Un échec à cette adresse ; le même qu’avant allonge l’attente.
  void echec(std::string adresse);
  // Un document vient d’être validé dans la vue. Faux : ce n’était pas notre page.
  bool documentValide();
  // Plus d’essai : la page est quittée ou la vue s’en va.
  void arreter();

  bool active() const { return !adresse_.empty(); }
  const std::string& adresse() const { return adresse_; }
  std::chrono::seconds delai() const { return delaiReprise(essai_); }

 private:
  std::string adresse_;
  unsigned essai_ = 0;
  bool pageAttendue_ = false;
};

// La page d’erreur : l’hôte de l’adresse et la raison du système en texte, le jeton de
// cet affichage ; principale : fenêtre principale (« Changer d’instance », et Réessayer
// passe par l’application), sinon Réessayer recharge l’adresse en place.
std::string pageErreur(std::string_view adresse, std::string_view raison, std::string_view jeton, bool principale);

}  // namespace ixo
