#include "main_darwin/messages.h"

#include "common/jeton.h"
#include "common/pont.h"
#include "main_darwin/alerte.h"
#include "main_darwin/avis.h"
#include "main_darwin/etat.h"
#include "main_darwin/origines.h"
#include "main_darwin/telechargements.h"
#include "main_darwin/fenetres.h"
#include "main_darwin/impression.h"
#include "main_darwin/file.h"
#include "main_darwin/navigation.h"
#include "main_darwin/notifications.h"

namespace ixo {
// Le Finder s’avance, le fichier choisi ; le résultat n’apprend rien de plus.
void revelerFichier(const std::string& chemin) {
  id texte = nsStr(chemin);
  if (!texte) return;  // fileURLWithPath: refuse nil par une exception
  id url = msg<id>(classe("NSURL"), "fileURLWithPath:", texte);
  id liste = msg<id>(classe("NSArray"), "arrayWithObject:", url);
  msg<void>(msg<id>(classe("NSWorkspace"), "sharedWorkspace"), "activateFileViewerSelectingURLs:", liste);
}

namespace {

std::string adresseVue() { return texteDe(msg<id>(msg<id>(vue, "URL"), "absoluteString")); }

// Revenu par l’historique sur une page d’instance, l’accueil n’est plus affiché.
bool accueilActuel(const std::string& jeton) { return etatPrincipal().accueilActuel(jeton, adresseVue()); }

EtatVue etatActuel() { return etatPrincipal().etat(adresseVue()); }

void confirmer(const std::string& titre, const std::string& texte, const std::string& oui, const std::string& non,
               std::function<void(bool)> suite) {
  suite(alerte(titre, texte, {oui, non}) == 0);
}

void aviser(const std::string& titre, const std::string& texte) { montrerAvis({titre, texte}); }

}  // namespace

const Coquille& coquille() {
  static const Coquille c{
      .vue =
          {
              .evalJS = evalJS,
              .afficherAccueil = afficherAccueil,
              .naviguer = naviguer,
              .ouvrirAdresse = naviguerVers,
              .revenir = revenirInstance,
              .reessayer = reessayerPrincipale,
              .navigateurErreur = navigateurErreurPrincipale,
              .accueilActuel = accueilActuel,
              .etat = etatActuel,
          },
      .systeme = {.surFilPrincipal = surFilPrincipal, .confirmer = confirmer, .aviser = aviser},
      .telechargements = Coquille::Telechargements{.revelerFichier = revelerFichier,
                                                   .oublierDernierFichier = [] { etatPrincipal().oublierDernierFichier(); },
                                                   .annuler = annulerTelechargement},
      .compte = Coquille::Compte{.montrerBadge = montrerBadge, .titreDocument = titreDocument},
      .notifications = Coquille::Notifications{.evalDans = evalDans,
                                               .demander = demanderNotifications,
                                               .montrer = montrerNotification,
                                               .fermer = fermerNotification},
      .impression = Coquille::Impression{.imprimerPage = imprimerPage},
  };
  return c;
}

void recevoirScript(id message) {
  // La vue principale parle au programme ; une fenêtre surgissante porte le même
  // gestionnaire, et la table des méthodes dit ce qu’elle peut y demander.
  id vueWeb = msg<id>(message, "webView");
  if (!vue || (vueWeb != vue && !fenetresPopup.count(vueWeb))) return;
  id cadre = msg<id>(message, "frameInfo");
  // Le pont poste toujours une chaîne ; tout autre corps est malformé.
  id corps = msg<id>(message, "body");
  std::string texte;
  // Un corps démesuré n’est pas même copié : l’UTF-8 ne compte jamais moins d’octets que
  // la chaîne de caractères UTF-16, et le répartiteur l’écarterait de toute façon.
  if (corps && vrai(corps, "isKindOfClass:", classe("NSString")) &&
      msg<NSUInteger>(corps, "length") <= tailleMessageMax)
    texte = texteDe(corps);
  // WebKit dit qui poste : la vue, le cadre, et l’origine de son document telle qu’il la voit,
  // pas celle que la page dirait.
  Expediteur expediteur;
  expediteur.identifie = true;
  expediteur.vuePrincipale = vueWeb == vue;
  expediteur.cadrePrincipal = vrai(cadre, "isMainFrame");
  expediteur.source = sourceDe(vueWeb);
  expediteur.origine = origineWebKit(msg<id>(cadre, "securityOrigin"));
  // La page d’accueil est chargée sans adresse de base : son document est about:blank. Une page
  // d’instance revenue par l’historique alors que l’accueil était affiché ne passe donc pas pour elle.
  const EtatVue etat =
      etatPrincipal().etat(texteDe(msg<id>(msg<id>(msg<id>(cadre, "request"), "URL"), "absoluteString")));
  recevoirMessage(coquille(), etat, expediteur, texte);
}

}  // namespace ixo
