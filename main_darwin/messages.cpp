#include "main_darwin/messages.h"

#include "common/jeton.h"
#include "common/pont.h"
#include "main_darwin/etat.h"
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

// L’adresse du document que montre le cadre ; vide si WebKit ne la donne pas.
std::string adresseDocument(id cadre) {
  id requete = msg<id>(cadre, "request");
  return texteDe(msg<id>(msg<id>(requete, "URL"), "absoluteString"));
}

// L’accueil rendu avec ce jeton est-il encore le document principal de la vue ?
bool accueilActuel(const std::string& jeton) {
  if (!surAccueil || !memeJeton(jeton, jetonAccueil)) return false;
  // Revenu par l’historique sur une page d’instance, l’accueil n’est plus affiché.
  return texteDe(msg<id>(msg<id>(vue, "URL"), "absoluteString")) == "about:blank";
}

}  // namespace

const Coquille& coquille() {
  static const Coquille c{
      .evalJS = evalJS,
      .afficherAccueil = afficherAccueil,
      .naviguer = naviguer,
      .surFilPrincipal = surFilPrincipal,
      .revelerFichier = revelerFichier,
      .accueilActuel = accueilActuel,
      .oublierDernierFichier = [] { dernierFichier.clear(); },
      .reessayer = reessayerPrincipale,
      .navigateurErreur = navigateurErreurPrincipale,
      .montrerBadge = montrerBadge,
      .titreDocument = titreDocument,
      .evalDans = evalDans,
      .demanderNotifications = demanderNotifications,
      .montrerNotification = montrerNotification,
      .fermerNotification = fermerNotification,
      .annulerTelechargement = annulerTelechargement,
      .imprimerPage = imprimerPage,
      .ouvrirAdresse = naviguerVers,
      .revenir = revenirInstance,
  };
  return c;
}

void recevoirScript(id message) {
  // La vue principale parle au programme ; une fenêtre surgissante porte le même
  // gestionnaire et ses pages n’y demandent que des notifications (voir recevoirMessage).
  id vueWeb = msg<id>(message, "webView");
  if (!vue || (vueWeb != vue && !fenetresPopup.count(vueWeb))) return;
  // Un cadre intérieur (publicité, contenu tiers) peut poster au gestionnaire sans avoir
  // reçu le pont : il n’est pas la page.
  id cadre = msg<id>(message, "frameInfo");
  if (!vrai(cadre, "isMainFrame")) return;
  // Le pont poste toujours une chaîne ; tout autre corps est malformé.
  id corps = msg<id>(message, "body");
  std::string texte;
  // Un corps démesuré n’est pas même copié : l’UTF-8 ne compte jamais moins d’octets que
  // la chaîne de caractères UTF-16, et le répartiteur l’écarterait de toute façon.
  if (corps && vrai(corps, "isKindOfClass:", classe("NSString")) &&
      msg<NSUInteger>(corps, "length") <= tailleMessageMax)
    texte = texteDe(corps);
  // La page d’accueil est chargée sans adresse de base : son document est about:blank.
  // Une page d’instance revenue par l’historique alors que surAccueil est vrai ne passe
  // donc pas pour elle.
  EtatVue etat;
  etat.surAccueil = surAccueil;
  etat.documentAccueil = adresseDocument(cadre) == "about:blank";
  etat.jetonAccueil = jetonAccueil;
  etat.dernierFichier = dernierFichier;
  etat.jetonErreur = jetonErreur;
  etat.retour = retourInstance;
  etat.vuePrincipale = vueWeb == vue;
  etat.source = sourceDe(vueWeb);
  // L’origine du document qui poste, telle que WebKit la voit : pas celle que la page dirait.
  id origine = msg<id>(cadre, "securityOrigin");
  etat.protocole = texteDe(msg<id>(origine, "protocol"));
  etat.hote = texteDe(msg<id>(origine, "host"));
  recevoirMessage(coquille(), etat, texte);
}

}  // namespace ixo
