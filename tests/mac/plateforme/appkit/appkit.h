#pragma once
// AppKit simulé : l’état de ses objets, les réponses que le test prépare (touches,
// boutons, panneaux) et les gestes de l’utilisateur qu’il joue.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/mac/plateforme/foundation/foundation.h"

namespace sim {

struct Application : ObjetSim {
  static constexpr const char* nomClasse = "NSApplication";
  std::optional<NSInteger> politique;
  id delegue = nullptr;  // non retenu, comme le vrai
  Ref menuPrincipal, menuFenetres, menuAide;
  bool activee = false;
  bool enCours = false;
  std::vector<NSUInteger> demandesAttention;
  Ref tuileDock;  // NSDockTile, faite à la première demande
};

struct TuileDock : ObjetSim {
  static constexpr const char* nomClasse = "NSDockTile";
  std::optional<std::string> etiquette;  // badgeLabel ; absente : aucune
  std::vector<std::optional<std::string>> etiquettesPosees;  // chaque setBadgeLabel:, dans l’ordre
};

struct Vue : ObjetSim {
  static constexpr const char* nomClasse = "NSView";
  CGRect cadre{};
  NSUInteger masqueRedimensionnement = 0;
  id fenetre = nullptr;     // non retenue
  id superVue = nullptr;    // non retenue : elle tient ses sous-vues
  std::vector<Ref> sousVues;
  bool contraintesDuMasque = true;  // translatesAutoresizingMaskIntoConstraints
  // NSAccessibility : ce qu’un lecteur d’écran lit de la vue, et si elle lui est montrée.
  std::optional<std::string> etiquetteAccessible;
  bool elementAccessible = true;
  // La boucle des vues au clavier : ni l’une ni l’autre retenue (unowned(unsafe)) ; une vue
  // qui meurt en sort.
  id suivante = nullptr;    // nextKeyView
  id precedente = nullptr;  // previousKeyView, posée par le setNextKeyView: de l’autre
  bool cachee = false;      // hidden : ni dessinée, ni dans la boucle du clavier
  ~Vue();
};

// NSControl : valeur en texte, police, cible et action, communes à ses sous-classes.
struct Controle : Vue {
  static constexpr const char* nomClasse = "NSControl";
  std::string texte;   // stringValue
  Ref police;          // font
  id cible = nullptr;  // non retenue, comme le vrai
  SEL action = nullptr;
};

struct Bouton : Controle {
  static constexpr const char* nomClasse = "NSButton";
  std::string titre;
};

struct Etiquette : Controle {
  static constexpr const char* nomClasse = "NSTextField";
};

struct Police : ObjetSim {
  static constexpr const char* nomClasse = "NSFont";
  double taille = 0;
  bool grasse = false;
};

struct Image : ObjetSim {
  static constexpr const char* nomClasse = "NSImage";
  std::string symbole;
  std::string description;
};

struct VueImage : Controle {
  static constexpr const char* nomClasse = "NSImageView";
  Ref image;
};

// NSStackView : ses vues dans l’ordre d’ajout, chacune avec sa gravité.
struct Pile : Vue {
  static constexpr const char* nomClasse = "NSStackView";
  std::vector<std::pair<Ref, NSInteger>> vues;
  std::vector<std::pair<id, double>> espacements;  // setCustomSpacing:afterView:
};

struct ControleurAccessoire : ObjetSim {
  static constexpr const char* nomClasse = "NSTitlebarAccessoryViewController";
  Ref vue;
  NSInteger position = 0;  // NSLayoutAttribute
  bool cache = false;
};

struct Fenetre : ObjetSim {
  static constexpr const char* nomClasse = "NSWindow";
  CGRect contenu{};
  NSUInteger style = 0;
  NSUInteger stockage = 0;
  BOOL differee = NO;
  bool libereeALaFermeture = true;
  std::string titre;
  CGSize tailleMin{};
  bool centree = false;
  std::string nomAutosave;
  Ref vueContenu;
  std::vector<Ref> accessoires;  // addTitlebarAccessoryViewController:
  bool visible = false;
  bool cle = false;
  bool fermee = false;
  id premierRepondeur = nullptr;  // non retenu ; nul : la fenêtre elle-même
  id delegue = nullptr;           // non retenu, comme le vrai
  ~Fenetre();                     // sort de la liste des fenêtres d’AppKit
};

// NSSavePanel (sous NSPanel, sous NSWindow) : runModal lui appartient.
struct PanneauSauvegarde : Fenetre {
  static constexpr const char* nomClasse = "NSSavePanel";
};

struct PanneauOuverture : PanneauSauvegarde {
  static constexpr const char* nomClasse = "NSOpenPanel";
  bool fichiers = true;
  bool dossiers = false;
  bool multiple = false;
  Ref urls;  // NSArray après un choix confirmé
};

struct ElementMenu : ObjetSim {
  static constexpr const char* nomClasse = "NSMenuItem";
  std::string titre;
  SEL action = nullptr;
  std::string touche;
  NSUInteger masque = 0x100000;  // Commande par défaut, comme le vrai
  id cible = nullptr;             // non retenue
  Ref sousMenu;
  bool separateur = false;
  NSInteger etiquette = 0;  // tag
  NSInteger etat = 0;       // state : NSControlStateValueOff
  bool actif = true;        // enabled, tel que la dernière validation l’a laissé
};

struct Menu : ObjetSim {
  static constexpr const char* nomClasse = "NSMenu";
  std::string titre;
  std::vector<Ref> elements;
};

struct Alerte : ObjetSim {
  static constexpr const char* nomClasse = "NSAlert";
  std::string message;
  std::string informatif;
  std::vector<std::string> boutons;
};


struct InfosImpression : ObjetSim {
  static constexpr const char* nomClasse = "NSPrintInfo";
};

struct OperationImpression : ObjetSim {
  static constexpr const char* nomClasse = "NSPrintOperation";
  Ref vue;     // la vue d’impression que WebKit fabrique, de cadre nul au départ
  Ref vueWeb;  // la vue web dont la page s’imprime
  Ref infos;   // NSPrintInfo
};

// Une opération lancée par runOperationModalForWindow:delegate:didRunSelector:contextInfo:.
struct ImpressionLancee {
  id operation;  // retenue par la plateforme jusqu’à la réinitialisation
  id vue;        // la vue web imprimée
  CGRect cadre;  // celui de la vue de l’opération au lancement : vide, la page sort blanche
  id fenetre;
  id delegue;
  SEL selecteur;
  void* contexte;
};
std::vector<ImpressionLancee> impressionsLancees();
// Le panneau de l’opération i se referme (imprimée ou annulée) : le délégué est rappelé par
// son sélecteur de fin, avec le contexte donné.
void finirImpression(std::size_t i, bool imprimee);
// Ce que -[WKWebView printOperationWithPrintInfo:] fabrique (WebKit l’appelle) .
id nouvelleOperationImpression(id vueWeb, id infos);

// ---- Réponses préparées par le test ; une question sans réponse arrête le test.
struct ChoixPanneau {
  NSInteger reponse = 1;  // NSModalResponseOK
  std::vector<std::string> chemins;
};

struct Reponses {
  NSUInteger modificateurs = 0;        // +[NSEvent modifierFlags]
  std::deque<NSInteger> alertes;       // ce que runModal rend (1000 : premier bouton)
  std::deque<ChoixPanneau> panneaux;   // -[NSOpenPanel runModal]
  bool ouvertureReussie = true;        // -[NSWorkspace openURL:]
  // Ce qui se passe pendant qu’une alerte attend l’utilisateur, boucle en mode modal
  // (le temps qui passe : declencherMinuteurs()).
  std::function<void()> pendantAlerte;
};
Reponses& reponses();

struct AlerteMontree {
  std::string message;
  std::string informatif;
  std::vector<std::string> boutons;
};
std::vector<AlerteMontree> alertesMontrees();

struct PanneauMontre {
  bool fichiers;
  bool dossiers;
  bool multiple;
};
std::vector<PanneauMontre> panneauxMontres();

std::vector<std::string> adressesOuvertes();                 // openURL:
std::vector<std::vector<std::string>> fichiersReveles();    // activateFileViewerSelectingURLs:

id application();            // NSApp, nil avant sharedApplication
// L’étiquette que le Dock montre sur l’icône ; nullopt tant que rien (ou nil) n’est posé.
std::optional<std::string> etiquetteDock();
std::vector<id> fenetres();  // toutes les fenêtres créées, dans l’ordre
id fenetreCle();

// Cadre qu’AppKit aurait gardé d’une exécution précédente sous ce nom.
void cadreSauve(std::string nom, CGRect cadre);

// Les étapes que -[NSApplication run] déroulera, chacune dans sa réserve, les livraisons
// en attente passant avant chaque étape et à la fin ; puis run rend la main.
void scenario(std::vector<std::function<void()>> etapes);
// L’application est lancée par l’ouverture de ces adresses (un lien ixo:// cliqué, ixo
// fermé) : run les remet par application:openURLs:, avant applicationDidFinishLaunching:.
void lancementParAdresses(std::vector<std::string> adresses);

// L’utilisateur : un élément de menu par ses titres ({"Présentation", "Agrandir"}) ou
// par son raccourci ; faux si rien ne répond à l’action. L’action part vers la cible
// de l’élément, sinon le long de la chaîne des répondeurs.
bool choisirMenu(const std::vector<std::string>& titres);
// Ceux à qui une action sans cible est proposée, dans l’ordre : le premier répondeur de la
// fenêtre clé et ses super-vues, la fenêtre, son délégué, l’application, son délégué.
std::vector<id> chaineDesRepondeurs();
bool raccourci(std::string_view touche, NSUInteger masque);
// Le premier élément de la barre (sous-menus compris) dont l’action est celle-ci, nul sans
// lui. Puis ce qu’AppKit fait de l’élément quand son menu s’ouvre : la cible qui répond à
// l’action est consultée par validateMenuItem: si elle l’a, sinon l’élément est actif dès
// qu’une cible répond ; le résultat devient son enabled (NSMenu autoenablesItems).
id elementParAction(std::string_view action);
bool validerElement(id element);
// L’utilisateur tourne la molette (dy > 0 : vers le haut ; precis : un pavé tactile, en
// points) ou pince le pavé (phase : NSEventPhase, 0 hors d’un geste) au-dessus de la
// fenêtre. Les moniteurs locaux le voient d’abord ; faux si l’un d’eux l’a gardé.
bool molette(id fenetre, double dy, NSUInteger modificateurs, bool precis = false, bool inverse = false);
bool pincer(id fenetre, double grossissement, NSUInteger phase);
std::size_t moniteursLocaux();
// L’utilisateur ferme une fenêtre par sa case.
void fermerFenetre(id fenetre);

// Le bandeau de barre de titre d’une fenêtre (son premier accessoire), tel qu’on le voit.
struct BandeauVu {
  bool present = false;
  bool visible = false;
  NSInteger position = 0;
  double hauteur = 0;                // celle du cadre de la vue de l’accessoire
  std::string symbole;               // l’image SF Symbol en tête
  std::string description;           // sa description pour VoiceOver
  std::vector<std::string> textes;   // les étiquettes, dans l’ordre
  std::vector<bool> gras;            // police grasse de chacune
  std::vector<std::string> boutons;  // titres, dans l’ordre
  // Ce que VoiceOver lit : le nom du groupe (l’étiquette de la pile), puis chaque vue qui est
  // un élément d’accessibilité, par son étiquette, sinon par son texte, son titre ou la
  // description de son image.
  std::optional<std::string> groupe;
  std::vector<std::string> lu;
};
BandeauVu bandeau(id fenetre);
// Les annonces postées pour VoiceOver (NSAccessibilityPostNotificationWithUserInfo), dans
// l’ordre, depuis la remise à zéro.
struct Annonce {
  id element = nullptr;  // non retenu
  std::string notification;
  std::string texte;     // sous NSAccessibilityAnnouncementKey
  long priorite = -1;    // sous NSAccessibilityPriorityKey, -1 sans elle
};
const std::vector<Annonce>& annonces();
std::vector<Annonce>& listeAnnonces();
// Le rang-ième accessoire de barre de titre de la fenêtre (0 : le bandeau, 1 : les avis).
BandeauVu accessoire(id fenetre, std::size_t rang);
// NSTextFinder : ce que le chercheur d’une fenêtre a reçu.
struct Chercheur : ObjetSim {
  static constexpr const char* nomClasse = "NSTextFinder";
  id client = nullptr;     // non retenu (weak), comme le vrai
  id conteneur = nullptr;  // non retenu (weak)
  bool incrementale = false;
  std::vector<NSInteger> actions;  // performAction:, dans l’ordre
};
// Les chercheurs créés depuis la remise à zéro, vivants.
std::vector<id> chercheurs();
// Les contraintes actives où figure cette vue, en texte (« haut = haut <vue> »).
std::vector<std::string> contraintesActives(id vue);
// Les vues web libérées depuis la remise à zéro (leurs numéros) : leur page est fermée.
std::vector<std::uint64_t> vuesWebLiberees();
void noterVueWebLiberee(std::uint64_t numero);  // WebKit, quand une vue web s’en va

// L’utilisateur clique le bouton de ce titre dans les accessoires de la fenêtre.
bool cliquerBouton(id fenetre, std::string_view titre);

}  // namespace sim
