// Notifications des pages par le service de notifications du bureau (GNotification), et
// compte sur l'icône par l'interface LauncherEntry que lisent docks et barres des tâches.
#include "main_linux/notifications.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/instance.h"
#include "common/notification.h"
#include "common/permission.h"
#include "main_linux/dialogues.h"
#include "main_linux/etat.h"
#include "main_linux/origines.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

namespace ixo {

namespace {

constexpr const char* actionClic = "notification";
const char* const nomsService[] = {"org.freedesktop.Notifications", "org.gtk.Notifications"};

RegistreNotifications registre;
std::map<std::string, WebKitNotification*> montrees;  // id natif -> notification de WebKit (référence tenue)
std::optional<Badge> badgeApi;                      // setAppBadge du document principal, s'il s'en sert
std::optional<Badge> badgeEnvoye;

uint64_t sourceDe(WebKitWebView* v) { return reinterpret_cast<uintptr_t>(v); }

// La vue d'où vient une notification, si elle est encore là.
WebKitWebView* vueDe(uint64_t source) {
  if (vue && sourceDe(vue) == source) return vue;
  for (const auto& [v, w] : fenetresPopup)
    if (sourceDe(v) == source) return v;
  return nullptr;
}

void fermee_cb(WebKitNotification* n, gpointer);

void oublier(const std::string& id) {
  registre.retirer(id);
  if (auto it = montrees.find(id); it != montrees.end()) {
    g_signal_handlers_disconnect_by_func(it->second, reinterpret_cast<gpointer>(fermee_cb), nullptr);
    g_object_unref(it->second);
    montrees.erase(it);
  }
}

void retirer(const std::string& id) {
  g_application_withdraw_notification(G_APPLICATION(appli), id.c_str());
  oublier(id);
}

void fermee_cb(WebKitNotification* n, gpointer) {
  // La page a appelé close(), ou son document s'en va : la bulle du bureau est retirée. WebKit
  // ferme aussi l'ancienne d'un tag repris juste avant de montrer la nouvelle : le retrait
  // attend la fin de l'émission en cours, et la nouvelle garde la place de l'ancienne.
  for (const auto& [id, m] : montrees) {
    if (m != n) continue;
    const std::string ferme = id;
    g_signal_handlers_disconnect_by_func(m, reinterpret_cast<gpointer>(fermee_cb), nullptr);
    g_object_unref(m);
    montrees.erase(ferme);
    g_idle_add_once(
        [](gpointer d) {
          std::unique_ptr<std::string> id(static_cast<std::string*>(d));
          if (!montrees.count(*id) && registre.trouver(*id)) retirer(*id);
        },
        new std::string(ferme));
    return;
  }
}

// Le clic vient du service de notifications, pas d'un évènement de la fenêtre : sous X11, sans
// instant récent, le serveur ignore la demande de premier plan dès qu'une autre fenêtre a pris
// la main depuis le dernier geste dans ixo. Le clic est un geste de l'utilisateur : l'instant
// du serveur vaut pour lui.
void presenter(GtkWindow* w) {
  guint32 instant = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(w));
  if (surface && GDK_IS_X11_SURFACE(surface)) instant = gdk_x11_get_server_time(surface);
#endif
  gtk_window_present_with_time(w, instant);
}

void clic_cb(GSimpleAction*, GVariant* parametre, gpointer) {
  const std::string id = g_variant_get_string(parametre, nullptr);
  const auto entree = registre.trouver(id);
  const auto it = montrees.find(id);
  WebKitWebView* v = entree ? vueDe(entree->source) : nullptr;
  GtkWindow* w = v == vue ? fenetre : nullptr;
  if (v && v != vue) w = fenetresPopup[v];
  // Comme un navigateur : la fenêtre qui a posté vient devant, puis la page reçoit « click ».
  presenter(w ? w : fenetre);
  if (v && it != montrees.end()) {
    WebKitNotification* n = it->second;
    g_object_ref(n);
    oublier(id);
    webkit_notification_clicked(n);
    g_object_unref(n);
  } else {
    oublier(id);  // sa fenêtre est partie : il n'y a plus de page à prévenir
  }
}

// Les réponses retenues, données à chaque processus web avant sa première page : la page
// lit Notification.permission juste dès le lancement.
void permissionsInitiales_cb(WebKitWebContext* contexte, gpointer) {
  const ReponsesNotifications reponses = lireReponses();
  GList* oui = nullptr;
  GList* non = nullptr;
  for (const auto& [hote, autorisee] : reponses) {
    WebKitSecurityOrigin* o = webkit_security_origin_new("https", hote.c_str(), 0);
    if (autorisee)
      oui = g_list_prepend(oui, o);
    else
      non = g_list_prepend(non, o);
  }
  webkit_web_context_initialize_notification_permissions(contexte, oui, non);
  g_list_free_full(oui, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  g_list_free_full(non, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

// Le bus dit-il qu'un service de notifications tourne ou peut être lancé ? Deux appels
// asynchrones bornés dans le temps : sans bus ni réponse, c'est non, et rien n'attend.
struct Sondage {
  WebKitPermissionRequest* requete;
  WebKitWebView* vue;
  std::string hote;
  bool activables = false;
};

void poserQuestion(Sondage* s);

void noms_cb(GObject* bus, GAsyncResult* resultat, gpointer donnees) {
  auto* s = static_cast<Sondage*>(donnees);
  g_autoptr(GVariant) reponse = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), resultat, nullptr);
  bool present = false;
  if (reponse) {
    g_autofree const char** noms = nullptr;
    g_variant_get(reponse, "(^a&s)", &noms);
    for (size_t i = 0; noms && noms[i] && !present; ++i)
      for (const char* service : nomsService) present = present || g_strcmp0(noms[i], service) == 0;
  }
  if (present) return poserQuestion(s);
  if (!s->activables && reponse) {
    s->activables = true;
    g_dbus_connection_call(G_DBUS_CONNECTION(bus), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"),
                           G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, noms_cb, s);
    return;
  }
  webkit_permission_request_deny(s->requete);
  g_object_unref(s->requete);
  g_object_unref(s->vue);
  delete s;
}

void poserQuestion(Sondage* s) {
  GtkRoot* racine = gtk_widget_get_root(GTK_WIDGET(s->vue));
  GtkWindow* parent = GTK_IS_WINDOW(racine) ? GTK_WINDOW(racine) : fenetre;
  questionNotifications(parent, s->hote, [s](bool oui) {
    retenirReponse(s->hote, oui);
    majMenuNotifications();
    if (oui)
      webkit_permission_request_allow(s->requete);
    else
      webkit_permission_request_deny(s->requete);
    g_object_unref(s->requete);
    g_object_unref(s->vue);
    delete s;
  });
}

// L'élément « Notifications de « acme » » du menu ixo : une action à état booléen (le menu la
// montre cochée), et sa place dans sa section, où il est refait quand son titre change.
constexpr const char* actionMenu = "notifications-instance";
GSimpleAction* actionElement = nullptr;
GMenu* sectionElement = nullptr;
int positionElement = -1;
std::string titreElement;

// L'instance que la vue principale montre, vide sur l'accueil.
std::string hoteAffiche() {
  if (etatPrincipal().surAccueil() || etatPrincipal().instance().empty()) return "";
  return hoteInstance(etatPrincipal().instance());
}

// WebKitGTK ne donne les réponses retenues qu'aux processus web qui démarrent : la page ne
// voit un oui qu'une fois rechargée dans un nouveau processus. Un non vaut tout de suite, ixo
// ne montrant plus rien pour l'instance.
void proposerRechargement(const std::string& hote) {
  if (!documentInstance()) return;  // ni l'accueil, ni une page d'ailleurs : rien à recharger
  std::string texte = "La page de l’instance en tiendra compte une fois rechargée. Ce qui n’y est pas enregistré sera perdu";
  // Les surgissantes partagent son processus : elles ne lui survivraient pas.
  texte += fenetresPopup.empty() ? "." : ", et ses fenêtres surgissantes se fermeront.";
  alerte(fenetre, elementNotifications(hote, true).titre + " : autorisées", texte, {"Recharger la page", "Plus tard"},
         [hote](int bouton) {
           if (bouton != 0 || hoteAffiche() != hote) return;
           g_autofree char* uri = g_strdup(webkit_web_view_get_uri(vue));
           if (!uri) return;
           std::vector<GtkWindow*> surgissantes;
           for (const auto& [v, w] : fenetresPopup) surgissantes.push_back(w);
           for (GtkWindow* w : surgissantes) gtk_window_destroy(w);
           webkit_web_view_terminate_web_process(vue);
           webkit_web_view_load_uri(vue, uri);
         });
}

void basculer_cb(GSimpleAction*, GVariant*, gpointer) {
  const std::string hote = hoteAffiche();
  if (hote.empty()) return;
  const bool oui = reponseBasculee(reponseRetenue(hote));
  const bool retenue = retenirReponse(hote, oui);
  majMenuNotifications();
  if (!retenue) {
    alerte(fenetre, "Choix non enregistré",
           "ixo n’a pas pu enregistrer ce choix dans ses réglages. Réessayez.", {"OK"}, [](int) {});
    return;
  }
  if (oui) proposerRechargement(hote);
}

void uri_cb(WebKitWebView*, GParamSpec*, gpointer) { majMenuNotifications(); }

void envoyerBadge(const Badge& b) {
  if (badgeEnvoye == b) return;  // une page qui répète ne fait pas parler le bus
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(appli));
  if (!bus) return;
  badgeEnvoye = b;
  // Une marque sans nombre n'a pas de forme dans LauncherEntry : rien n'est montré.
  GVariantBuilder proprietes;
  g_variant_builder_init(&proprietes, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&proprietes, "{sv}", "count", g_variant_new_int64(static_cast<gint64>(b.nombre)));
  g_variant_builder_add(&proprietes, "{sv}", "count-visible", g_variant_new_boolean(b.nombre > 0));
  const std::string application = std::string("application://") + idApplication + ".desktop";
  g_dbus_connection_emit_signal(bus, nullptr, "/fr/ixo/Ixo/LauncherEntry", "com.canonical.Unity.LauncherEntry",
                                "Update", g_variant_new("(sa{sv})", application.c_str(), &proprietes), nullptr);
}

}  // namespace

void connecterNotifications(WebKitUserContentManager* ucm) {
  const std::string script = scriptNotifications(false);  // WebKitGTK a son propre Notification
  WebKitUserScript* s = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, s);
  webkit_user_script_unref(s);
  g_signal_connect(webkit_web_context_get_default(), "initialize-notification-permissions",
                   G_CALLBACK(permissionsInitiales_cb), nullptr);
  GSimpleAction* action = g_simple_action_new(actionClic, G_VARIANT_TYPE_STRING);
  g_signal_connect(action, "activate", G_CALLBACK(clic_cb), nullptr);
  g_action_map_add_action(G_ACTION_MAP(appli), G_ACTION(action));
  g_object_unref(action);
}

void questionNotifications(GtkWindow* parent, const std::string& hote, std::function<void(bool)> suite) {
  // La boîte s'appelle déjà « ixo » : son titre à elle dit ce qui est demandé.
  alerte(parent, titreQuestionNotifications(hote), texteQuestionNotifications(hote),
         {boutonAutoriser.data(), boutonRefuser.data()},
         [suite = std::move(suite)](int bouton) { suite(bouton == 0); });
}

void ajouterMenuNotifications(GMenu* section) {
  actionElement = g_simple_action_new_stateful(actionMenu, nullptr, g_variant_new_boolean(FALSE));
  g_signal_connect(actionElement, "activate", G_CALLBACK(basculer_cb), nullptr);
  g_action_map_add_action(G_ACTION_MAP(appli), G_ACTION(actionElement));
  sectionElement = section;
  positionElement = g_menu_model_get_n_items(G_MENU_MODEL(section));
  titreElement = std::string(titreNotificationsSansInstance);
  const std::string cible = std::string("app.") + actionMenu;
  g_menu_append(section, titreElement.c_str(), cible.c_str());
  // L'instance change avec le document de la vue principale (naviguer, afficherAccueil).
  g_signal_connect(vue, "notify::uri", G_CALLBACK(uri_cb), nullptr);
  majMenuNotifications();
}

void majMenuNotifications() {
  if (!actionElement) return;
  const std::string hote = hoteAffiche();
  const ElementNotifications e = elementNotifications(hote, hote.empty() ? std::nullopt : reponseRetenue(hote));
  g_simple_action_set_enabled(actionElement, e.actif);
  g_simple_action_set_state(actionElement, g_variant_new_boolean(e.coche));
  if (e.titre == titreElement) return;
  titreElement = e.titre;
  const std::string cible = std::string("app.") + actionMenu;
  g_menu_remove(sectionElement, positionElement);
  g_menu_insert(sectionElement, positionElement, titreElement.c_str(), cible.c_str());
}

gboolean permissionNotifications(WebKitWebView* v, WebKitPermissionRequest* requete) {
  const Origine o = origineVue(v);
  switch (deciderNotifications(o, etatPrincipal().instance(), reponseRetenue(o.hote), true)) {
    case DecisionNotifications::accorder: webkit_permission_request_allow(requete); return TRUE;
    case DecisionNotifications::refuser: webkit_permission_request_deny(requete); return TRUE;
    case DecisionNotifications::demander: break;
  }
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(appli));
  if (!bus) {
    webkit_permission_request_deny(requete);
    return TRUE;
  }
  auto* s = new Sondage{WEBKIT_PERMISSION_REQUEST(g_object_ref(requete)), WEBKIT_WEB_VIEW(g_object_ref(v)), o.hote};
  g_dbus_connection_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
                         nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, noms_cb, s);
  return TRUE;
}

gboolean montrerNotification_cb(WebKitWebView* v, WebKitNotification* n, gpointer) {
  if (anticipee(v)) return TRUE;
  const Origine o = origineVue(v);
  // WebKit ne montre qu'après un oui ; relu ici, une page hors de l'instance n'affiche rien.
  if (deciderNotifications(o, etatPrincipal().instance(), reponseRetenue(o.hote), true) != DecisionNotifications::accorder)
    return TRUE;
  const char* tag = webkit_notification_get_tag(n);
  const auto ajout = registre.ajouter(RegistreNotifications::Horloge::now(), sourceDe(v), o.hote, tag ? tag : "",
                                      webkit_notification_get_id(n));
  if (!ajout) return TRUE;  // rafale : jetée, comme le ferait un bureau saturé
  for (const auto& id : ajout->retirees) retirer(id);
  if (ajout->remplace) {
    // Même identifiant : le bureau remplace la bulle ; l'ancienne notification de la page est lâchée.
    if (auto it = montrees.find(ajout->id); it != montrees.end()) {
      g_signal_handlers_disconnect_by_func(it->second, reinterpret_cast<gpointer>(fermee_cb), nullptr);
      g_object_unref(it->second);
      montrees.erase(it);
    }
  }
  const char* titre = webkit_notification_get_title(n);
  const char* corps = webkit_notification_get_body(n);
  g_autoptr(GNotification) bulle = g_notification_new(titreNotification(o.hote, titre ? titre : "").c_str());
  g_notification_set_body(bulle, borner(corps ? corps : "", corpsNotificationMax).c_str());
  const std::string action = std::string("app.") + actionClic;
  g_notification_set_default_action_and_target(bulle, action.c_str(), "s", ajout->id.c_str());
  g_application_send_notification(G_APPLICATION(appli), ajout->id.c_str(), bulle);
  montrees[ajout->id] = WEBKIT_NOTIFICATION(g_object_ref(n));
  g_signal_connect(n, "closed", G_CALLBACK(fermee_cb), nullptr);
  return TRUE;
}

void badgePage(const Badge& b) {
  badgeApi = b;
  envoyerBadge(b);
}

void badgeDuTitre() {
  // Le compte ne vient que de l'instance : un autre site ne fait pas compter le lanceur.
  if (etatPrincipal().surAccueil() || !documentInstance()) return envoyerBadge(Badge{});
  const char* titre = webkit_web_view_get_title(vue);
  envoyerBadge(badgeAffiche(badgeApi, titre ? titre : ""));
}

void nouveauDocumentBadge() {
  badgeApi.reset();
  badgeDuTitre();
}

}  // namespace ixo
