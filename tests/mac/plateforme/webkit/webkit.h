#pragma once
// WebKit simulé : l’état de ses objets, les objets qu’il passe au délégué, et WebKit
// lui-même qui consulte les délégués d’une vue avec de vrais blocs.
#include <optional>
#include <string>
#include <vector>

#include "tests/mac/plateforme/appkit/appkit.h"

namespace sim {

struct ControleurContenu : ObjetSim {
  static constexpr const char* nomClasse = "WKUserContentController";
  std::vector<Ref> scripts;
  std::vector<std::pair<std::string, Ref>> gestionnaires;  // retenus, comme le vrai
};

struct ScriptUtilisateur : ObjetSim {
  static constexpr const char* nomClasse = "WKUserScript";
  std::string source;
  NSInteger moment = 0;  // 0 début du document, 1 fin
  bool cadrePrincipalSeul = false;
};

struct Preferences : ObjetSim {
  static constexpr const char* nomClasse = "WKPreferences";
  bool fenetresAutomatiques = false;
  bool pleinEcranElement = false;
};

struct Configuration : ObjetSim {
  static constexpr const char* nomClasse = "WKWebViewConfiguration";
  Ref controleur;
  Ref preferences;
  std::string nomApplication;
};

struct Chargement {
  bool html = false;     // loadHTMLString:baseURL:, sinon loadRequest:
  std::string contenu;   // le HTML ou l’adresse
  std::string base;      // adresse de base, vide pour nil
  bool operator==(const Chargement&) const = default;
};

struct VueWeb : Vue {
  static constexpr const char* nomClasse = "WKWebView";
  Ref configuration;  // une copie : contrôleur et préférences partagés, le reste figé
  id delegueNavigation = nullptr;  // non retenus, comme les vrais
  id delegueUI = nullptr;
  bool gestes = false;
  double zoom = 1.0;
  std::string titre;  // le titre de la page, posé par le test
  std::vector<Chargement> chargements;  // tous, dans l’ordre reçu
  // L’historique : une entrée par chargement, celles en avant de la courante effacées par un
  // nouveau chargement, comme dans un navigateur.
  std::vector<std::string> historique;
  std::size_t courante = 0;
  std::vector<std::string> scripts;  // evaluateJavaScript:
  int retoursArriere = 0;  // goBack reçus avec une entrée où revenir
  int allersA = 0;         // goToBackForwardListItem: reçus avec une entrée de l’historique
  int arrets = 0;          // stopLoading reçus
  int rechargements = 0;   // reload reçus
  // Libérée, la vue ferme sa page : plus de script, de minuteur ni de son.
  ~VueWeb() { noterVueWebLiberee(numero); }
};

struct MessageScript : ObjetSim {
  static constexpr const char* nomClasse = "WKScriptMessage";
  Ref corps;
  Ref vue;
  Ref cadre;
  std::string nom;
};

struct InfoCadre : ObjetSim {
  static constexpr const char* nomClasse = "WKFrameInfo";
  bool principal = true;
  Ref origine;
  Ref requete;  // la requête du document que montre le cadre
};

struct ActionNavigation : ObjetSim {
  static constexpr const char* nomClasse = "WKNavigationAction";
  Ref requete;
  bool telechargement = false;  // shouldPerformDownload
  Ref cadreCible;
  Ref cadreSource;
  NSInteger genre = 0;  // WKNavigationType
};

struct ReponseNavigation : ObjetSim {
  static constexpr const char* nomClasse = "WKNavigationResponse";
  Ref reponse;
  bool peutAfficher = true;
  bool cadrePrincipal = true;
};

struct CaracteristiquesFenetre : ObjetSim {
  static constexpr const char* nomClasse = "WKWindowFeatures";
  Ref largeur;  // NSNumber ou nil
  Ref hauteur;
};

struct Telechargement : ObjetSim {
  static constexpr const char* nomClasse = "WKDownload";
  id delegue = nullptr;  // non retenu, comme le vrai
  Ref progression;       // NSProgress, posé par le test
  int annulations = 0;   // cancel: reçus
};

// L’historique d’une vue (VueWeb::historique) ; une entrée y garde son rang.
struct ListeHistorique : ObjetSim {
  static constexpr const char* nomClasse = "WKBackForwardList";
  Ref vue;
};
struct EntreeHistorique : ObjetSim {
  static constexpr const char* nomClasse = "WKBackForwardListItem";
  Ref vue;
  std::size_t rang = 0;
  std::string adresse;
};

struct OrigineSecurite : ObjetSim {
  static constexpr const char* nomClasse = "WKSecurityOrigin";
  std::string hote;
  std::string protocole;
  NSInteger port = 0;
};

struct ParametresPanneau : ObjetSim {
  static constexpr const char* nomClasse = "WKOpenPanelParameters";
  bool multiple = false;
  bool dossiers = false;
};

// ---- Objets que WebKit passe au délégué (tenus par le test).
// adresse : celle du document du cadre (request.URL) ; vide, le cadre n’a pas de requête.
id infoCadre(bool principal = true, id origine = nullptr, std::string_view adresse = {});
id origine(std::string hote, std::string protocole = "https", NSInteger port = 0);
id origineDocument(std::string_view adresse);
// adresse refusée par NSURL : requête sans URL.
// genre : WKNavigationType (0 : lien activé par l’utilisateur, -1 : autre).
id actionNavigation(std::string_view adresse, bool telechargement = false, bool sourcePrincipale = true,
                    NSInteger genre = 0);
id reponseNavigation(id reponse, bool peutAfficher);
id caracteristiques(std::optional<double> largeur, std::optional<double> hauteur);
id telechargement();
id parametresPanneau(bool multiple, bool dossiers);
id navigation();

// ---- WebKit consulte les délégués de la vue. Un gestionnaire de décision ou de fin doit
// être appelé une fois exactement avant le retour : sinon WebKit s’arrête, et ici aussi.
// Sans méthode chez le délégué, WebKit fait son choix par défaut (rendu tel quel).

// La page poste au gestionnaire nommé ; faux si aucun n’est inscrit sous ce nom. Sans
// cadre donné, c’est le cadre principal, qui montre le dernier document chargé dans la vue
// (about:blank pour du HTML sans adresse de base).
bool posterMessage(id vue, std::string_view nom, id corps, id cadre = nullptr);
std::string adresseDocument(id vue);  // l’entrée courante de l’historique, vide avant tout chargement
// Un chargement reçu par la vue : noté, et entrée neuve de l’historique.
void noterChargement(id vue, Chargement c);
NSInteger deciderAction(id vue, id action);      // 1 par défaut
NSInteger deciderReponse(id vue, id reponse);    // 1 par défaut
void echecProvisoire(id vue, id erreur);
void finirNavigation(id vue);
void validerNavigation(id vue);  // webView:didCommitNavigation:
// La page va d’elle-même à cette adresse (un lien) : le document de la vue la prend, puis
// WebKit dit au délégué que la navigation est validée.
void naviguerPage(id vue, std::string_view adresse);
id creerVue(id vue, id configuration, id action, id caracteristiques);  // nil par défaut
void fermerPage(id vue);
void terminerProcessus(id vue);  // le processus du contenu de la vue s’arrête
// Une navigation devenue téléchargement : le délégué de navigation le reçoit, puis le
// délégué du téléchargement choisit la destination (nil : annulé).
void devenirTelechargement(id vue, id origineNavigation, id telechargement);
std::optional<std::string> choisirDestination(id telechargement, id reponse, id nomSuggere);
void finirTelechargement(id telechargement);
void echouerTelechargement(id telechargement, id erreur);
// Dialogues de page : ce que le délégué a répondu au gestionnaire.
std::optional<std::vector<std::string>> ouvrirFichiers(id vue, id parametres);  // nullopt : annulé
void alerteJS(id vue, std::string_view message);
bool confirmationJS(id vue, std::string_view message);
NSInteger demanderCapture(id vue, id origine, NSInteger genre);  // 0 demander, 1 accorder, 2 refuser

}  // namespace sim
