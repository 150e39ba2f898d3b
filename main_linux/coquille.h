#pragma once
// La coquille GTK 4 + WebKitGTK : état partagé et opérations de base, fil principal seulement.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/bandeau.h"
#include "common/vue_principale.h"
#include "common/navigation.h"
#include "common/notification.h"

namespace ixo {

// Identifiant de l'application : nom sur le bus de session (une seule instance) et nom
// de l'entrée de bureau.
inline constexpr const char* idApplication = "fr.ixo.Ixo";

inline constexpr int largeurFenetre = 1280;
inline constexpr int hauteurFenetre = 840;
inline constexpr int largeurMin = 820;
inline constexpr int hauteurMin = 600;

struct Telechargement {
  std::string chemin;   // vide tant que la destination n'est pas décidée
  bool echoue = false;  // « finished » suit aussi « failed » : il ne faut pas l'annoncer
  std::uint64_t numero = 0;  // celui de sa notice, que « Annuler » renvoie
  bool annule = false;       // annulé par l'utilisateur : ni avis d'échec, ni fichier partiel
  std::string avancement;    // le dernier texte montré
  gint64 montre = 0;         // quand (horloge monotone, µs)
};

// État de la coquille, vivant tout le processus, touché sur le fil principal seulement.
extern GtkApplication* appli;
extern GtkWindow* fenetre;
extern WebKitWebView* vue;
extern std::string htmlAccueil;
// Ce que montre la vue principale : l'accueil ou l'instance, Échap, l'ouverture, la page
// d'erreur, le dernier téléchargement (common/vue_principale.h).
VuePrincipale& etatPrincipal();
extern std::map<WebKitWebView*, GtkWindow*> fenetresPopup;
extern std::map<WebKitDownload*, Telechargement> telechargements;

// fenetres.cpp
// Étape du démarrage, datée sur l'horloge monotone (µs) : visible avec G_MESSAGES_DEBUG=ixo,
// pour voir où passe le temps entre le lancement et la page affichée.
void jalon(const char* etape);
GtkWindow* nouvelleFenetre(const std::string& titre, int largeur, int hauteur);
WebKitWebView* nouvelleVuePrincipale(WebKitNetworkSession* session, WebKitUserContentManager* ucm,
                                      WebKitSettings* reglages);
WebKitWebView* nouvelleVueLiee(WebKitWebView* ouvrante);
void afficherAccueil();
void naviguer(const std::string& nom);
// Comme naviguer, vers une page de l'instance (adresse faite par lireCible).
void naviguerVers(const std::string& nom, const std::string& adresse);
// Échap sur l'accueil : retour en arrière à la page d'instance laissée, sans vérification.
void revenirInstance();
void evalJS(const std::string& script);
// Titre d’une fenêtre surgissante : il porte toujours l’hôte de son document.
void titrerPopup(WebKitWebView* v);
void ouvrirNavigateur(const std::string& adresse);
std::string hoteDe(const char* uri);

// Branche les gestionnaires de signaux communs à toutes les vues (principale et surgissantes).
void connecterVue(WebKitWebView* v);

// messages.cpp
void connecterPont(WebKitUserContentManager* ucm);
// Vrai tant que la vue principale montre l'accueil rendu avec ce jeton.
bool accueilActuel(const std::string& jeton);
// Un nom ou une adresse reçus d'un second lancement : relus, vérifiés, puis ouverts.
void ouvrirCibleRecue(const std::string& texte);

// politique.cpp
// Ce que l'arbre de fenêtres de cette vue a confié au système ; une fenêtre surgissante
// hérite de celui de l'ouvrante (uri et geste : la demande qui l'ouvre), et la vue est
// oubliée quand elle s'en va.
LimiteSysteme& limiteSysteme(WebKitWebView* v);
void heriterLimite(WebKitWebView* ouvrante, WebKitWebView* nouvelle, const char* uri, bool geste);
void oublierLimite(WebKitWebView* v);
// Un document principal validé dans v : ce qu'il rend aux limites (schémas, impression).
void nouveauDocumentLimites(WebKitWebView* v);
gboolean decision_cb(WebKitWebView* v, WebKitPolicyDecision* d, WebKitPolicyDecisionType type, gpointer);

// echecs.cpp
gboolean echecChargement_cb(WebKitWebView* v, WebKitLoadEvent evenement, const char* uri, GError* erreur,
                            gpointer);
// Un document validé dans v : vrai si c’est notre page d’erreur ; sinon les essais cessent.
bool documentValideEchec(WebKitWebView* v);
void oublierEchec(WebKitWebView* v);
// Le processus web de v s’est arrêté : rechargée une fois par minute, sinon notre page.
void processusArrete_cb(WebKitWebView* v, WebKitWebProcessTerminationReason raison, gpointer);
void reessayerPrincipale();
void navigateurErreurPrincipale();  // l’adresse de la page d’erreur de vue, au navigateur
// Le retour du réseau relance aussitôt les essais en attente, et l’échec montré par l’accueil.
void surveillerReseau();

// bandeau.cpp
// La vue sous son bandeau, caché tant que la page est de l'instance ; la vue principale avec
// ses avis (main_linux/avis.h) par-dessus.
GtkWidget* habiller(WebKitWebView* v, bool principale);
// Montre ou cache le bandeau de v selon l'origine de son document (caché pour nos pages).
void majBandeau(WebKitWebView* v);
const char* texteBandeau(WebKitWebView* v);  // nul quand il est caché

// popups.cpp
void connecterFenetresDemandees(WebKitUserContentManager* ucm);
GtkWidget* creer_cb(WebKitWebView* ouvrante, WebKitNavigationAction* action, gpointer);
void fermerVue_cb(WebKitWebView* v, gpointer);

// telechargements.cpp
void connecterTelechargements(WebKitNetworkSession* session);
void revelerFichier(const std::string& chemin);
void annulerTelechargement(std::uint64_t numero);
void demanderAttention();

// dialogues.cpp
gboolean dialogueScript_cb(WebKitWebView* v, WebKitScriptDialog* dialogue, gpointer);
gboolean choixFichier_cb(WebKitWebView* v, WebKitFileChooserRequest* requete, gpointer);
gboolean permission_cb(WebKitWebView* v, WebKitPermissionRequest* requete, gpointer);
// Boîte « ixo » modale pour parent ; suite reçoit la position du bouton choisi (fermée sans
// bouton : le dernier, le refus).
void alerte(GtkWindow* parent, const std::string& titre, const std::string& texte,
            std::initializer_list<const char*> boutons, std::function<void(int bouton)> suite);

// Taille de la fenêtre principale, gardée à sa fermeture et quand on quitte.
void sauverTailleFenetre();

// notifications.cpp
// Le script des pages (compte sur l'icône), les réponses retenues données à WebKit, le clic.
void connecterNotifications(WebKitUserContentManager* ucm);
gboolean permissionNotifications(WebKitWebView* v, WebKitPermissionRequest* requete);
gboolean montrerNotification_cb(WebKitWebView* v, WebKitNotification* n, gpointer);
void badgePage(const Badge& b);
void badgeDuTitre();         // le titre de la vue principale a changé
void nouveauDocumentBadge();  // nouveau document principal : le titre compte à nouveau
// La question posée à la première demande d'une page ; suite reçoit vrai pour « Autoriser ».
void questionNotifications(GtkWindow* parent, const std::string& hote, std::function<void(bool)> suite);
// L'élément du menu ixo qui rend la réponse de l'instance affichée réversible, ajouté à la
// section, puis tenu à jour (instance affichée, réponse retenue).
void ajouterMenuNotifications(GMenu* section);
void majMenuNotifications();

// menus.cpp
void construireMenus();
// Les actions de la table commune qu'un bureau Linux n'a pas, voulues absentes du menu.
const std::vector<std::string_view>& actionsAbsentesLinux();
// Le sous-menu « Téléchargements » refait d'après la liste de la session.
void rafraichirMenuTelechargements();

// recherche.cpp
// La vue dans une boîte, sous sa barre de recherche : c'est la boîte qui entre dans la fenêtre.
GtkWidget* habillerVue(WebKitWebView* v);
// Une action du menu de recherche (étiquettes de common/menus.h) pour cette vue.
void rechercher(WebKitWebView* v, long etiquette);

// impression.cpp
void imprimer(WebKitWebView* v);
gboolean impressionPage_cb(WebKitWebView* v, WebKitPrintOperation* operation, gpointer);
// Le script du cadre principal qui signe ses window.print(), et son gestionnaire.
void connecterImpression(WebKitUserContentManager* ucm);
// Les gestes de l'utilisateur sur la vue (touche, bouton), que l'impression d'un cadre exige.
void suivreGestes(WebKitWebView* v);
void nouveauDocumentImpression(WebKitWebView* v);
void oublierImpression(WebKitWebView* v);

// zoom.cpp
// Applique un pas à la vue principale et le garde pour l'instance montrée.
void zoomer(double (*pas)(double));
// L'instance montrée (vide : l'accueil) ; son zoom gardé est rendu à la vue.
void zoomInstance(const std::string& nom);
// Contrôle + molette sur la vue principale.
void connecterMolette(WebKitWebView* v);

}  // namespace ixo
