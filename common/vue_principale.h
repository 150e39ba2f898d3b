#pragma once
// Ce que montre la vue principale et ce qu’elle a montré : l’accueil ou une instance, la page
// laissée pour Échap, l’ouverture en cours, la page d’erreur, le dernier téléchargement. Une
// seule règle pour les deux coquilles : chaque opération change l’état et rend ce que la
// coquille doit faire ; la coquille ne fait qu’appliquer. Fil principal seulement.
#include <optional>
#include <string>
#include <string_view>

#include "common/repartiteur.h"
#include "common/origine.h"

namespace ixo {

// Ce que la coquille fait après une opération, dans cet ordre : oublier la page d’erreur et
// ses essais, rendre le zoom de l’instance, poser le titre, charger, donner le secret du pont.
struct Effets {
  bool oublierEchec = false;
  std::optional<std::string> zoom{};          // nom de l’instance dont le zoom revient ("" : l’accueil)
  std::optional<std::string> titre{};
  std::optional<std::string> accueil{};       // charger l’accueil rendu avec ce jeton
  std::optional<std::string> adresse{};       // charger cette adresse
  std::optional<std::string> retourA{};       // revenir à cette page laissée (son entrée d’historique la plus proche, sinon son adresse)
  std::optional<std::string> secretPour{};    // l’origine (texteOrigine) à qui donner le secret du pont
  std::optional<bool> visible{};              // cacher (faux) ou montrer (vrai) la vue principale
  bool operator==(const Effets&) const = default;
};

class VuePrincipale {
 public:
  // « Changer d’instance », un échec de l’ouverture, le démarrage : l’accueil, avec un jeton neuf.
  // Quitter une page de l’instance (ni en ouverture, ni page d’erreur) la retient pour Échap ;
  // jamais un autre site ni une autre instance.
  Effets afficherAccueil();
  // Une page de l’instance nom, déjà vérifiée et retenue.
  Effets naviguer(const std::string& nom, const std::string& adresse);
  // Échap sur l’accueil atteint d’une page de l’instance : cette page, sans vérification.
  Effets revenir();
  // Le démarrage va vérifier l’instance retenue : sa page se charge déjà, vue cachée. Rien de
  // ce document ne compte (ni titre, ni secret du pont, ni message, ni demande) tant que la
  // vérification n’a pas répondu ; la vue reste cachée jusqu’à confirmer, ou jusqu’au document
  // qui le remplace (l’accueil d’un échec).
  Effets anticiper(const std::string& adresse);
  // La vérification a dit oui pour nom à cette adresse : la page chargée d’avance devient celle
  // de l’instance, sans être rechargée — sauf si son chargement a échoué ou si l’adresse
  // n’est pas la même, et alors comme naviguer.
  Effets confirmer(const std::string& nom, const std::string& adresse);
  // Le chargement d’avance a échoué : ni page d’erreur ni essai ; confirmer le refera.
  void echecAnticipe() { echecAnticipe_ = true; }
  bool anticipation() const { return anticipe_; }
  // Un document validé dans la vue principale, à cette adresse ; pageErreur : notre page
  // d’erreur (la coquille le sait de ses essais).
  Effets documentValide(std::string_view adresse, bool pageErreur);
  // Notre page d’erreur vient d’être chargée avec ce jeton.
  void pageErreurAffichee(std::string jeton) { jetonErreur_ = std::move(jeton); }

  void dernierFichier(std::string chemin) { dernierFichier_ = std::move(chemin); }
  void oublierDernierFichier() { dernierFichier_.clear(); }

  // L’accueil rendu avec ce jeton est-il encore le document de la vue (adresse : celle que
  // la coquille voit maintenant) ?
  bool accueilActuel(std::string_view jeton, std::string_view adresse) const;
  // Le document validé est celui de l’instance de l’utilisateur (ni nos pages, ni ailleurs).
  bool documentInstance() const;
  // L’état tel que le répartiteur le lit ; adresse : celle du document qui poste, ou de la vue.
  EtatVue etat(std::string_view adresse) const;

  bool surAccueil() const { return surAccueil_; }
  bool ouverture() const { return ouverture_; }
  bool pageIxo() const { return pageIxo_; }
  const std::string& instance() const { return instance_; }
  const std::string& jetonAccueil() const { return jetonAccueil_; }
  const std::string& jetonErreur() const { return jetonErreur_; }
  const std::string& document() const { return document_; }
  const std::string& dernierFichier() const { return dernierFichier_; }
  bool retour() const { return retour_; }
  const std::string& pageLaissee() const { return pageLaissee_; }

 private:
  bool surAccueil_ = false;   // dernier appel : afficherAccueil (vrai) ou naviguer (faux)
  bool ouverture_ = false;    // naviguer attend encore son premier document validé
  bool pageIxo_ = false;      // le document validé est l’accueil ou notre page d’erreur
  bool retour_ = false;       // l’accueil affiché a été atteint d’une page de l’instance
  std::string instance_;      // le dernier nom passé à naviguer
  std::string jetonAccueil_;  // celui de l’accueil affiché en dernier, vide depuis naviguer
  std::string jetonErreur_;   // celui de la page d’erreur affichée, vide sans elle
  std::string document_;      // l’adresse du document validé en dernier
  std::string pageLaissee_;   // où Échap ramène
  std::string dernierFichier_;
  bool anticipe_ = false;          // anticiper attend la réponse de la vérification
  bool masquee_ = false;           // la vue est cachée depuis anticiper
  bool echecAnticipe_ = false;     // le chargement d’avance a échoué
  bool documentAnticipe_ = false;  // un document du chargement d’avance est validé
  std::string adresseAnticipee_;
};

}  // namespace ixo
