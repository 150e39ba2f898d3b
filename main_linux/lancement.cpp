#include "main_linux/lancement.h"

#include <string>
#include <utility>

#include "common/accueil.h"
#include "common/config.h"
#include "common/dossiers.h"
#include "common/instance.h"
#include "main_linux/boucle.h"
#include "main_linux/apparence.h"
#include "main_linux/clignotement.h"
#include "main_linux/bandeau.h"
#include "main_linux/echecs.h"
#include "main_linux/etat.h"
#include "main_linux/fenetres.h"
#include "main_linux/impression.h"
#include "main_linux/menus.h"
#include "main_linux/messages.h"
#include "main_linux/notifications.h"
#include "main_linux/popups.h"
#include "main_linux/telechargements.h"
#include "main_linux/installation.h"
#include "main_linux/proxys.h"
#include "main_linux/reglages_admin.h"
#include "main_linux/orthographe.h"
#include "main_linux/rendu.h"
#include "main_linux/taille.h"

namespace ixo {

namespace {

// Le raccourci de « Changer d’instance… » tel qu'un clavier de PC l'écrit.
constexpr std::string_view raccourciLinux = "<kbd>Ctrl</kbd> <kbd>⇧</kbd> <kbd>E</kbd>";

ArgumentsLancement argumentsPrimaires;
// À demander à l'utilisateur une fois la fenêtre montrée : un lien du démarrage vers une instance
// jamais ouverte, ou le dernier nom ou la dernière adresse reçus pendant la décision.
std::string lienDuDemarrage;
// La décision du démarrage attend la vérification : d'ici là, rien ne se montre, et une
// activation (premier lancement ou lancement suivant) attend elle aussi.
bool decisionPrise = false;
bool presenterApresDecision = false;
constexpr const char* actionCible = "cible";

bool majTenue() {
  GdkDisplay* ecran = gdk_display_get_default();
  GdkDevice* clavier = ecran ? gdk_seat_get_keyboard(gdk_display_get_default_seat(ecran)) : nullptr;
  return clavier && (gdk_device_get_modifier_state(clavier) & GDK_SHIFT_MASK);
}

WebKitNetworkSession* sessionPersistante() {
  // Persistante : les cookies de connexion à l'instance survivent au redémarrage.
  const std::string donnees = joindreChemin(g_get_user_data_dir(), "ixo");
  const std::string cache = joindreChemin(g_get_user_cache_dir(), "ixo");
  WebKitNetworkSession* session = webkit_network_session_new(donnees.c_str(), cache.c_str());
  // Sans stockage déclaré, WebKitGTK garde les cookies en mémoire seulement.
  const std::string cookies = joindreChemin(donnees, "cookies.sqlite");
  webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session), cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return session;
}

WebKitSettings* reglagesVues(bool logiciel) {
  WebKitSettings* r = webkit_settings_new();
  // Les vues surgissantes reprennent ces réglages, et avec eux ce choix.
  if (logiciel) webkit_settings_set_hardware_acceleration_policy(r, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_javascript_can_open_windows_automatically(r, TRUE);
  webkit_settings_set_enable_fullscreen(r, TRUE);
  // Pour les essais seulement : une caméra et un micro simulés par le moteur, sur une machine
  // qui n'en a pas. Les demandes passent par la même décision.
  if (g_getenv("IXO_CAPTURE_SIMULEE")) webkit_settings_set_enable_mock_capture_devices(r, TRUE);
  return r;
}

// Ce qui ne dépend pas de la décision part avant elle, et court pendant que la vérification
// attend le DNS : le processus web (un script vide le lance sans rien charger, donc sans page ni
// signal de chargement) et la résolution de l'hôte retenu par le processus réseau.
void preparerOuverture(WebKitNetworkSession* session, bool maj) {
  const bool forcer = argumentsPrimaires.forcer || maj;
  const Cible cible = cibleAVerifier(argumentsPrimaires.nom, forcer);
  // Un lien vers une instance jamais ouverte attend la réponse de l'utilisateur : rien ne part.
  if (cible.nom.empty() || lienADemander(argumentsPrimaires.nom, forcer)) {
    webkit_web_view_evaluate_javascript(vue, scriptReveil, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    return jalon("ouverture préparée");
  }
  webkit_network_session_prefetch_dns(session, hoteInstance(cible.nom).c_str());
  // La page elle-même part aussi, vue cachée : connexion, TLS et première requête courent avec la
  // vérification ; sa réponse montre la page, ou l'arrête pour l'accueil.
  appliquer(etatPrincipal().anticiper(cible.adresse));
  jalon("ouverture anticipée");
}

void presenter() {
  gtk_window_present(fenetre);
  if (!lienDuDemarrage.empty()) ouvrirCibleRecue(std::exchange(lienDuDemarrage, std::string()));
  static bool offerte = false;
  if (!offerte) proposerInstallation(fenetre);
  offerte = true;
}

void appliquerDecision(Cible cible) {
  jalon("décision prise");
  if (!cible.nom.empty()) {
    appliquer(etatPrincipal().confirmer(cible.nom, cible.adresse));
  } else {
    if (etatPrincipal().anticipation()) webkit_web_view_stop_loading(vue);
    afficherAccueil();
  }
  decisionPrise = true;
  if (std::exchange(presenterApresDecision, false)) presenter();
}

gboolean fermeture_cb(GtkWindow*, gpointer) {
  sauverTailleFenetre();
  return FALSE;
}

void demarrer_cb(GApplication*, gpointer) {
  jalon("démarrage");
  // Avant toute vérification : derrière un proxy, elle passe par lui, comme le moteur.
  installerChercheurProxys();
  const bool logiciel = choisirRendu();
  chargerConfig();
  const bool maj = majTenue();
  // Après la touche, lue au plus tôt ; avant tout ce que l'entreprise peut régler.
  chargerReglagesAdmin();

  WebKitNetworkSession* session = sessionPersistante();
  connecterTelechargements(session);
  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  connecterPont(ucm);
  connecterNotifications(ucm);  // après le pont, dont il se sert
  connecterFenetresDemandees(ucm);
  connecterImpression(ucm);
  WebKitSettings* reglages = reglagesVues(logiciel);
  suivreApparence();

  suivreClignotement(appli);  // avant la première fenêtre
  const TailleFenetre taille = lireTaille(fichierTaille());
  fenetre = nouvelleFenetre("ixo", taille.largeur, taille.hauteur);
  gtk_widget_set_size_request(GTK_WIDGET(fenetre), largeurMin, hauteurMin);
  if (taille.maximisee) gtk_window_maximize(fenetre);
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(fenetre), TRUE);
  g_signal_connect(fenetre, "close-request", G_CALLBACK(fermeture_cb), nullptr);
  vue = nouvelleVuePrincipale(session, ucm, reglages);
  preparerOuverture(session, maj);
  // Les dictionnaires se chargent en une trentaine de millisecondes : après le départ de la page,
  // pendant que le réseau et le processus web travaillent, la boucle libre.
  g_idle_add_full(G_PRIORITY_LOW, [](gpointer) -> gboolean {
    activerOrthographe();
    return G_SOURCE_REMOVE;
  }, nullptr, nullptr);
  gtk_window_set_child(fenetre, habiller(vue, true));
  surveillerReseau();
  construireMenus();

  htmlAccueil = pageAccueil(raccourciLinux, instanceVerrouillee());
  jalon("fenêtre prête");
  const bool forcer = argumentsPrimaires.forcer || maj;
  // Un lien vers une instance jamais ouverte : l'accueil, puis la question, fenêtre montrée.
  if (lienADemander(argumentsPrimaires.nom, forcer)) {
    lienDuDemarrage = argumentsPrimaires.nom;
    decisionPrise = true;
    return afficherAccueil();
  }
  decisionDemarrage(argumentsPrimaires.nom, forcer, bouclePrincipale(), appliquerDecision);
}

// Un GVariant de chaîne veut de l'UTF-8 : un octet invalide devient U+FFFD, et le nom
// sera refusé là-bas avec le message des noms tapés.
GVariant* texteSur(const std::string& s) {
  g_autofree char* valide = g_utf8_make_valid(s.c_str(), static_cast<gssize>(s.size()));
  return g_variant_new_string(valide);
}

// Ce qu'un second lancement (ou tout autre programme du bus de session) demande d'ouvrir :
// une entrée du dehors, relue et vérifiée par ouvrirCible comme un nom tapé.
void cible_cb(GSimpleAction*, GVariant* parametre, gpointer) {
  if (!fenetre || !parametre || !g_variant_is_of_type(parametre, G_VARIANT_TYPE_STRING)) return;
  gsize longueur = 0;
  const char* texte = g_variant_get_string(parametre, &longueur);
  // Pendant la décision du démarrage, la dernière reçue attend la fenêtre, comme un lien du
  // démarrage : elle passera après la décision, qu'elle ne vient pas défaire.
  if (!decisionPrise) {
    lienDuDemarrage.assign(texte, longueur);
    return;
  }
  ouvrirCibleRecue(std::string(texte, longueur));
}

void activer_cb(GApplication*, gpointer) {
  // Premier lancement comme lancement suivant : la fenêtre vient au premier plan, une fois la
  // décision du démarrage prise.
  if (!fenetre) return;
  if (!decisionPrise) {
    presenterApresDecision = true;
    return;
  }
  presenter();
}

}  // namespace

int lancer(const ArgumentsLancement& arguments, const char* programme) {
  argumentsPrimaires = arguments;
  // Sous X11, la classe des fenêtres (WM_CLASS) est le nom du programme : celui des entrées de
  // bureau (StartupWMClass), pour qu'un lanceur épinglé reconnaisse les fenêtres d'ixo. Le nom
  // montré aux gens reste « ixo ».
  g_set_prgname(idApplication);
  g_set_application_name("ixo");
  appli = gtk_application_new(idApplication, G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(appli, "startup", G_CALLBACK(demarrer_cb), nullptr);
  g_signal_connect(appli, "activate", G_CALLBACK(activer_cb), nullptr);
  GSimpleAction* cible = g_simple_action_new(actionCible, G_VARIANT_TYPE_STRING);
  g_signal_connect(cible, "activate", G_CALLBACK(cible_cb), nullptr);
  g_action_map_add_action(G_ACTION_MAP(appli), G_ACTION(cible));
  g_object_unref(cible);
  // Déjà lancé : ce processus ne fait que passer son nom ou son adresse à celui qui tourne,
  // puis « activate » (par g_application_run) met sa fenêtre au premier plan.
  if (g_application_register(G_APPLICATION(appli), nullptr, nullptr) &&
      g_application_get_is_remote(G_APPLICATION(appli)) && !arguments.nom.empty())
    g_action_group_activate_action(G_ACTION_GROUP(appli), actionCible, texteSur(arguments.nom));
  // Nos options ne sont pas celles de GApplication : elle ne voit que le nom du programme.
  char* argv[] = {const_cast<char*>(programme), nullptr};
  const int code = g_application_run(G_APPLICATION(appli), 1, argv);
  g_object_unref(appli);
  return code;
}

}  // namespace ixo
