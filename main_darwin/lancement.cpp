#include "main_darwin/lancement.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/accueil.h"
#include "common/config.h"
#include "common/demarrage.h"
#include "common/repartiteur.h"
#include "common/dossiers.h"
#include "common/impression.h"
#include "common/instance.h"
#include "common/notification.h"
#include "common/pont.h"
#include "common/reglages_admin.h"
#include "main_darwin/avis.h"
#include "main_darwin/bandeau.h"
#include "main_darwin/boucle.h"
#include "main_darwin/delegue.h"
#include "main_darwin/etat.h"
#include "main_darwin/fenetres.h"
#include "main_darwin/installation.h"
#include "main_darwin/liens.h"
#include "main_darwin/messages.h"
#include "main_darwin/menus.h"
#include "main_darwin/navigation.h"
#include "main_darwin/notifications.h"
#include "main_darwin/objc.h"
#include "main_darwin/proxys.h"
#include "main_darwin/recherche.h"
#include "main_darwin/reglages_admin.h"
#include "main_darwin/reseau.h"
#include "main_darwin/zoom.h"

namespace ixo {
namespace {

constexpr NSUInteger toucheMajuscule = 0x20000;  // NSEventModifierFlagShift
constexpr NSInteger applicationOrdinaire = 0;    // NSApplicationActivationPolicyRegular
constexpr NSInteger debutDocument = 0;           // WKUserScriptInjectionTimeAtDocumentStart
constexpr NSInteger finDocument = 1;             // WKUserScriptInjectionTimeAtDocumentEnd
constexpr NSRect cadrePrincipal{{0, 0}, {1280, 840}};
constexpr NSSize tailleMinimale{820, 600};

constexpr std::string_view titreBulle = "Gardez ixo dans le Dock";
constexpr std::string_view texteBulle =
    "Faites un clic droit sur l’icône ixo dans le Dock, puis <b>Options → Garder dans le Dock</b>.";
constexpr std::string_view drapeauBulle = "astuce-dock";

// Ce que la décision du démarrage lira dans applicationDidFinishLaunching:.
struct DemarrageEnAttente {
  std::string nom;
  bool forcer = false;
  bool attendue = false;
};
DemarrageEnAttente enAttente;

void montrerFenetre() {
  msg<void>(fenetre, "makeKeyAndOrderFront:", nil);
  msg<void>(appli, "activateIgnoringOtherApps:", YES);
}

int echec(const Erreur& erreur) {
  std::fprintf(stderr, "%s\n", erreur.message.c_str());
  return EXIT_FAILURE;
}

void ajouterScript(id controleur, std::string_view source, NSInteger moment) {
  id script = msg<id>(classe("WKUserScript"), "alloc");
  script = msg<id>(script, "initWithSource:injectionTime:forMainFrameOnly:", nsStr(source), moment, YES);
  msg<void>(controleur, "addUserScript:", script);
}

// La configuration de la vue principale : pont, astuce du Dock la première fois,
// gestionnaire des messages, agent utilisateur, préférences.
id configurationPrincipale() {
  id configuration = msg<id>(classe("WKWebViewConfiguration"), "new");
  id controleur = msg<id>(configuration, "userContentController");
  // Sans le secret : WebKit donne ces scripts à toute page de la vue et aux fenêtres
  // surgissantes ; seul le document de l’instance le reçoit ensuite (documentValide).
  ajouterScript(controleur, scriptPontSansJeton(), debutDocument);
  // WebKit ne donne pas Notification aux applications : ce script le fait, par le pont.
  ajouterScript(controleur, scriptNotifications(true), debutDocument);
  // window.print() n’est pas donné aux applications non plus.
  ajouterScript(controleur, scriptImpression(), debutDocument);
  if (!drapeau(drapeauBulle)) {
    ajouterScript(controleur, scriptBulle(titreBulle, texteBulle), finDocument);
    // Posé dès l’installation de l’astuce : elle vit le temps de ce lancement seulement.
    poserDrapeau(drapeauBulle);
  }
  msg<void>(controleur, "addScriptMessageHandler:name:", delegue, nsStr("ixo"));
  msg<void>(configuration, "setApplicationNameForUserAgent:", nsStr("Version/18.0 Safari/605.1.15"));
  id preferences = msg<id>(configuration, "preferences");
  msg<void>(preferences, "setJavaScriptCanOpenWindowsAutomatically:", YES);
  // Absent des systèmes plus anciens : on demande avant d’envoyer.
  if (repond(preferences, "setElementFullscreenEnabled:")) msg<void>(preferences, "setElementFullscreenEnabled:", YES);
  return configuration;
}

}  // namespace

int lancer(int argc, const char* const* argv, const Cadres& cadres) {
  if (auto erreur = chargerRuntime()) return echec(*erreur);
  for (const char* chemin : {cadres.cocoa, cadres.webkit})
    if (auto erreur = chargerBibliotheque(chemin)) return echec(*erreur);
  chargerNotifications();  // facultatif : sans lui, les pages n’ont que des refus
  // Avant toute vérification : hors ligne, « introuvable » devient un échec de connexion.
  installerSondeReseau();
  surRetourDuReseau(reessayerToutes);
  // Derrière un proxy, la vérification passe par lui, comme WebKit.
  installerChercheurProxys();

  id reserve = msg<id>(classe("NSAutoreleasePool"), "new");
  choisirConvention(Convention::macos);
  chargerConfig();
  const ArgumentsLancement arguments = argumentsLancement(argc, argv);
  // Lue avant que l’application existe : seule compte la touche tenue au lancement.
  const NSUInteger touches = msg<NSUInteger>(classe("NSEvent"), "modifierFlags");
  appli = msg<id>(classe("NSApplication"), "sharedApplication");
  msg<BOOL>(appli, "setActivationPolicy:", applicationOrdinaire);
  if (auto erreur = enregistrerDelegue()) {
    msg<void>(reserve, "drain");
    return echec(*erreur);
  }
  msg<void>(appli, "setDelegate:", delegue);
  // Avant la boucle : un clic sur une notification peut être ce qui lance ixo.
  preparerNotifications();
  // Après la touche, lue au plus tôt ; avant tout ce que l’entreprise peut régler.
  chargerReglagesAdmin();
  if (proposerInstallation()) {
    msg<void>(reserve, "drain");
    return EXIT_SUCCESS;
  }

  id configuration = configurationPrincipale();
  fenetre = nouvelleFenetre(titreAccueil, cadrePrincipal);
  msg<void>(fenetre, "setMinSize:", tailleMinimale);
  msg<void>(fenetre, "center");
  // Après le centrage : un cadre sauvé lors d’un lancement précédent l’emporte.
  msg<BOOL>(fenetre, "setFrameAutosaveName:", nsStr("ixo-fenetre-principale"));
  vue = nouvelleVue(configuration, cadrePrincipal);
  // La vue dans le conteneur de la barre de recherche, contenu de la fenêtre.
  installerRecherche(fenetre, vue, cadrePrincipal);
  installerBandeau(fenetre, vue, true);
  installerAvis(fenetre);
  construireMenus();
  surveillerGestesZoom();
  htmlAccueil = pageAccueil(raccourciMac, instanceVerrouillee());
  // Le processus web se lance pendant que la décision attend le DNS, sans rien charger.
  evalJS(scriptReveil);

  // La décision attend applicationDidFinishLaunching: : AppKit remet les adresses du
  // lancement (application:openURLs:) dans run, juste avant.
  enAttente = {arguments.nom, arguments.forcer || (touches & toucheMajuscule) != 0, true};
  attendreAdressesDuDemarrage();
  msg<void>(appli, "run");
  msg<void>(reserve, "drain");
  return EXIT_SUCCESS;
}

void finirLancement() {
  if (!enAttente.attendue) return;  // une seule décision par lancement
  enAttente.attendue = false;
  // Une adresse remise par le système avant ce point compte comme l’argument du lancement.
  const std::string adresse = prendreAdresseDuDemarrage();
  const std::string argument = adresse.empty() ? enAttente.nom : adresse;
  // Un lien vers une instance jamais ouverte : l’accueil, puis la question, fenêtre montrée.
  if (lienADemander(argument, enAttente.forcer)) {
    afficherAccueil();
    montrerFenetre();
    finirAttenteDesAdresses();
    return ouvrirCible(coquille(), argument);
  }
  // La page part avec la vérification, vue cachée : connexion, TLS et première requête courent
  // pendant qu’elle attend ; sa réponse montre la page, ou l’arrête pour l’accueil.
  if (const Cible c = cibleAVerifier(argument, enAttente.forcer); !c.nom.empty())
    appliquer(etatPrincipal().anticiper(c.adresse));
  // Peut attendre le DNS jusqu’à 6 s, la boucle tournant : la fenêtre ne se montre qu’avec la
  // décision.
  decisionDemarrage(argument, enAttente.forcer, bouclePrincipale(), [](Cible cible) {
    if (!cible.nom.empty()) {
      appliquer(etatPrincipal().confirmer(cible.nom, cible.adresse));
    } else {
      if (etatPrincipal().anticipation()) msg<void>(vue, "stopLoading");
      afficherAccueil();
    }
    montrerFenetre();
    // Reçue pendant la décision : ouverte maintenant, comme toute adresse après le démarrage.
    if (const std::string recue = finirAttenteDesAdresses(); !recue.empty()) ouvrirCible(coquille(), recue);
  });
}

}  // namespace ixo
