#include "common/vue_principale.h"

#include <utility>

#include "common/accueil.h"
#include "common/bandeau.h"
#include "common/instance.h"
#include "common/jeton.h"

namespace ixo {

Effets VuePrincipale::afficherAccueil() {
  // La vérification a dit non : la vue reste cachée jusqu’à l’accueil validé.
  anticipe_ = false;
  // L’accueil rechargé sur lui-même garde ce qu’il savait.
  if (!surAccueil_) {
    retour_ = !ouverture_ && jetonErreur_.empty() && documentInstance();
    pageLaissee_ = retour_ ? document_ : "";
  }
  surAccueil_ = true;
  ouverture_ = false;
  jetonErreur_.clear();
  jetonAccueil_ = nouveauJeton();
  Effets e;
  e.oublierEchec = true;  // l’accueil remplace la page d’erreur et ses essais
  e.zoom = "";
  e.titre = std::string(titreAccueil);
  e.accueil = jetonAccueil_;
  return e;
}

Effets VuePrincipale::naviguer(const std::string& nom, const std::string& adresse) {
  surAccueil_ = false;
  retour_ = false;
  jetonAccueil_.clear();
  instance_ = nom;
  ouverture_ = true;
  Effets e;
  e.zoom = nom;
  e.titre = titreInstance(nom);
  e.adresse = adresse;
  return e;
}

Effets VuePrincipale::revenir() {
  if (!surAccueil_ || !retour_) return {};
  surAccueil_ = false;
  retour_ = false;
  jetonAccueil_.clear();
  Effets e;
  e.zoom = instance_;
  e.titre = titreInstance(instance_);
  e.retourA = pageLaissee_;
  return e;
}

Effets VuePrincipale::anticiper(const std::string& adresse) {
  anticipe_ = masquee_ = true;
  echecAnticipe_ = documentAnticipe_ = false;
  adresseAnticipee_ = adresse;
  Effets e;
  e.visible = false;
  e.adresse = adresse;
  return e;
}

Effets VuePrincipale::confirmer(const std::string& nom, const std::string& adresse) {
  const bool reprendre = !anticipe_ || echecAnticipe_ || adresse != adresseAnticipee_;
  anticipe_ = false;
  Effets e = naviguer(nom, adresse);
  // Rechargée, la vue se montre avec le document qui remplace celui d’avance.
  if (reprendre) return e;
  e.adresse.reset();
  masquee_ = false;
  e.visible = true;
  if (documentAnticipe_) {
    ouverture_ = false;
    const Origine origine = origineDocument(document_);
    e.titre = titrePour(instance_, origine);
    if (documentInstance()) e.secretPour = texteOrigine(origine);
  }
  return e;
}

Effets VuePrincipale::documentValide(std::string_view adresse, bool pageErreur) {
  if (anticipe_) {
    documentAnticipe_ = true;
    document_ = std::string(adresse);
    pageIxo_ = false;
    return {};
  }
  ouverture_ = false;
  if (!pageErreur) jetonErreur_.clear();
  document_ = std::string(adresse);
  // L’accueil : le document about:blank que naviguer n’a pas encore remplacé.
  const bool accueil = surAccueil_ && adresse == "about:blank";
  pageIxo_ = pageErreur || accueil;
  Effets e;
  const Origine origine = origineDocument(adresse);
  // Seul le document de l’instance a le secret du pont.
  if (documentInstance()) e.secretPour = texteOrigine(origine);
  // Notre page d’erreur est à l’adresse qui a échoué : le titre nomme l’hôte où l’on allait.
  if (!accueil && !instance_.empty()) e.titre = titrePour(instance_, origine);
  if (std::exchange(masquee_, false)) e.visible = true;
  return e;
}

bool VuePrincipale::accueilActuel(std::string_view jeton, std::string_view adresse) const {
  return surAccueil_ && adresse == "about:blank" && memeJeton(jeton, jetonAccueil_);
}

bool VuePrincipale::documentInstance() const {
  return !instance_.empty() && !pageIxo_ && estOrigineInstance(origineDocument(document_), instance_);
}

EtatVue VuePrincipale::etat(std::string_view adresse) const {
  EtatVue e;
  e.surAccueil = surAccueil_;
  e.documentAccueil = adresse == "about:blank";
  e.jetonAccueil = jetonAccueil_;
  e.dernierFichier = dernierFichier_;
  e.jetonErreur = jetonErreur_;
  e.retour = retour_;
  e.instance = instance_;
  e.anticipation = anticipe_;
  return e;
}

}  // namespace ixo
