/*
 * Builds the GTK menu bar from the shared table barreMenus and ties its entries to application
 * actions. construireMenus looks up an element's selector and tag in actions(), registers a
 * GSimpleAction on appli whose handler calls the function stored there, then attaches the
 * accelerators. Commands aim at the active window or at the main view, so appli, fenetre and vue
 * must be set before one runs. The downloads submenu stays reachable through menuTelechargements,
 * which lets it be refilled without rebuilding the bar.
 */
#include "main_linux/menus.h"

#include <string>
#include <string_view>
#include <vector>

#include "common/domaine.h"
#include "common/liste_telechargements.h"
#include "common/menus.h"
#include "common/zoom.h"
#include "main_linux/etat.h"
#include "main_linux/fenetres.h"
#include "main_linux/impression.h"
#include "main_linux/notifications.h"
#include "main_linux/recherche.h"
#include "main_linux/telechargements.h"
#include "main_linux/zoom.h"
#include "ressources/ixo_ressources_linux.h"

namespace ixo {

namespace {

// GTK gives null when it knows of no active window; the main window then stands in, so callers
// need no test of their own.
GtkWindow* fenetreActive() {
  GtkWindow* w = gtk_application_get_active_window(appli);
  return w ? w : fenetre;
}

// La vue de la fenêtre au premier plan : l'édition vise ce que l'utilisateur regarde.
WebKitWebView* vueActive() {
  GtkWindow* w = fenetreActive();
  for (const auto& [v, f] : fenetresPopup)
    if (f == w) return v;
  // Reached for the main window, and for any active window that fenetresPopup does not list.
  return vue;
}

// Les raccourcis de l'application passent avant ceux du champ qui a le clavier : la même
// commande est rendue au champ de texte (barre de recherche) par son action GTK, sinon à la page.
void editer(const char* commande, const char* actionChamp) {
  GtkWidget* focus = gtk_window_get_focus(fenetreActive());
  // In GTK 4 the focus inside an entry rests on its inner GtkText, not on the entry itself, hence
  // this type. With no focused widget, the command goes to the page.
  if (focus && GTK_IS_TEXT(focus)) {
    gtk_widget_activate_action(focus, actionChamp, nullptr);
    return;
  }
  webkit_web_view_execute_editing_command(vueActive(), commande);
}

void aPropos() {
  // The bytes are borrowed, not copied: the icon data must outlive the texture.
  g_autoptr(GBytes) octets = g_bytes_new_static(ressources::icone.data(), ressources::icone.size());
  GdkTexture* logo = gdk_texture_new_from_bytes(octets, nullptr);
  const std::string site = "https://" + std::string(domaineService) + "/";
  // The property list ends at the first null name. When the icon cannot be decoded, the null put
  // in place of "logo" ends it there, and the arguments after it are not read.
  gtk_show_about_dialog(fenetre, "program-name", "ixo", "version", IXO_VERSION, "comments",
                        "L’instance de votre entreprise, dans sa propre fenêtre.", "website", site.c_str(),
                        logo ? "logo" : nullptr, logo, nullptr);
  if (logo) g_object_unref(logo);
}

void pleinEcran() {
  GtkWindow* w = fenetreActive();
  if (gtk_window_is_fullscreen(w))
    gtk_window_unfullscreen(w);
  else
    gtk_window_fullscreen(w);
}

void agrandirOuRetablir() {
  GtkWindow* w = fenetreActive();
  if (gtk_window_is_maximized(w))
    gtk_window_unmaximize(w);
  else
    gtk_window_maximize(w);
}

void masquer() {
  for (GList* l = gtk_application_get_windows(appli); l; l = l->next) gtk_window_minimize(GTK_WINDOW(l->data));
}

// g_application_quit ends the main loop without sending close-request, so the handler that saves
// the size on closing would not run: it is saved here first.
void quitter() {
  sauverTailleFenetre();
  g_application_quit(G_APPLICATION(appli));
}

// Chaque action de la table commune, traduite pour GTK, sauf celles d'actionsAbsentesLinux.
struct ActionLinux {
  std::string_view selecteur;
  // Must be unique in the table: adding an action under a name already taken replaces the earlier
  // one.
  const char* nom;
  // A plain function pointer, so the lambdas of the table cannot capture anything.
  void (*faire)();
  std::vector<const char*> autresRaccourcis;  // les habitudes Linux, en plus du raccourci de la table
  const char* titre = nullptr;                // remplace un titre qui parle du Dock
  long etiquette = 0;                         // avec le sélecteur, désigne l'élément
};

// Built on the first call and constant afterwards, so the pointers handed out by actionDe stay
// valid. Reloading and history act on the main view even when a popup is active, while editing,
// search and printing follow vueActive.
const std::vector<ActionLinux>& actions() {
  static const std::vector<ActionLinux> a = {
      {"orderFrontStandardAboutPanel:", "a-propos", aPropos, {}},
      {"changerInstance:", "changer-instance", afficherAccueil, {}},
      {"imprimer:", "imprimer", [] { imprimer(vueActive()); }, {}},
      {"hide:", "masquer", masquer, {}},
      {"terminate:", "quitter", quitter, {}},
      {"undo:", "annuler", [] { editer(WEBKIT_EDITING_COMMAND_UNDO, "text.undo"); }, {}},
      {"redo:", "retablir", [] { editer(WEBKIT_EDITING_COMMAND_REDO, "text.redo"); }, {"<Control>y"}},
      {"cut:", "couper", [] { editer(WEBKIT_EDITING_COMMAND_CUT, "clipboard.cut"); }, {}},
      {"copy:", "copier", [] { editer(WEBKIT_EDITING_COMMAND_COPY, "clipboard.copy"); }, {}},
      {"paste:", "coller", [] { editer(WEBKIT_EDITING_COMMAND_PASTE, "clipboard.paste"); }, {}},
      {"pasteAsPlainText:", "coller-texte", [] { editer(WEBKIT_EDITING_COMMAND_PASTE_AS_PLAIN_TEXT, "clipboard.paste"); }, {}},
      {"selectAll:", "tout-selectionner", [] { editer(WEBKIT_EDITING_COMMAND_SELECT_ALL, "selection.select-all"); }, {}},
      {"performTextFinderAction:", "rechercher", [] { rechercher(vueActive(), rechercheAfficher); }, {}, nullptr,
       rechercheAfficher},
      {"performTextFinderAction:", "rechercher-suivant", [] { rechercher(vueActive(), rechercheSuivant); }, {"F3"},
       nullptr, rechercheSuivant},
      {"performTextFinderAction:", "rechercher-precedent", [] { rechercher(vueActive(), recherchePrecedent); },
       {"<Shift>F3"}, nullptr, recherchePrecedent},
      {"reload:", "recharger", [] { webkit_web_view_reload(vue); }, {"F5"}},
      {"zoomReel:", "zoom-reel", [] { zoomer(pasZoomReel); }, {"<Control>KP_0"}},
      {"zoomAvant:", "zoom-avant", [] { zoomer(pasZoomAvant); }, {"<Control>equal", "<Control>KP_Add"}},
      {"zoomArriere:", "zoom-arriere", [] { zoomer(pasZoomArriere); }, {"<Control>KP_Subtract"}},
      {"goBack:", "precedente", [] { webkit_web_view_go_back(vue); }, {"<Alt>Left"}},
      {"goForward:", "suivante", [] { webkit_web_view_go_forward(vue); }, {"<Alt>Right"}},
      {"toggleFullScreen:", "plein-ecran", pleinEcran, {"F11"}},
      {"performMiniaturize:", "reduire-fenetre", [] { gtk_window_minimize(fenetreActive()); }, {},
       "Réduire la fenêtre"},
      {"performZoom:", "agrandir-fenetre", agrandirOuRetablir, {}},
      {"performClose:", "fermer", [] { gtk_window_close(fenetreActive()); }, {}},
      {"aide:", "aide", [] { ouvrirNavigateur("https://" + std::string(domaineService) + "/faq"); }, {"F1"}},
      {"site:", "site", [] { ouvrirNavigateur("https://" + std::string(domaineService) + "/"); }, {}},
  };
  return a;
}

// Both keys must match: "copy:" with tag 0 gives "copier", with any other tag null. The tag is
// what separates the three search entries, which share one selector.
const ActionLinux* actionDe(std::string_view selecteur, long etiquette) {
  for (const auto& a : actions())
    if (a.selecteur == selecteur && a.etiquette == etiquette) return &a;
  return nullptr;
}

bool absente(std::string_view selecteur) {
  for (auto a : actionsAbsentesLinux())
    if (a == selecteur) return true;
  return false;
}

// The user data is the function itself, so the cast must name exactly the type of
// ActionLinux::faire.
void activer_cb(GSimpleAction*, GVariant*, gpointer faire) { reinterpret_cast<void (*)()>(faire)(); }

// Null until the bar is built. The reference from g_menu_new is kept, so later refills can still
// use the pointer.
GMenu* menuTelechargements = nullptr;  // le sous-menu « Téléchargements » de Fenêtre

void afficherTelechargement_cb(GSimpleAction*, GVariant* numero, gpointer) {
  // The number is looked up again at the time of the click; if the list gives no path for it,
  // nothing happens.
  if (auto chemin = listeTelechargements().aReveler(g_variant_get_uint64(numero))) revelerFichier(*chemin);
}

// Le porteur du sous-menu, et l'action de ses éléments, qui reçoit le numéro choisi.
void ajouterListeTelechargements(GMenu* section, const ElementMenu& e) {
  GSimpleAction* action = g_simple_action_new("afficher-telechargement", G_VARIANT_TYPE_UINT64);
  g_signal_connect(action, "activate", G_CALLBACK(afficherTelechargement_cb), nullptr);
  g_action_map_add_action(G_ACTION_MAP(appli), G_ACTION(action));
  g_object_unref(action);
  menuTelechargements = g_menu_new();
  g_menu_append_submenu(section, e.titre.c_str(), G_MENU_MODEL(menuTelechargements));
  // Must follow the assignment above, since the refill returns at once while the pointer is null.
  rafraichirMenuTelechargements();
}

}  // namespace

// « Masquer les autres » et « Tout afficher » n'ont pas de sens sur un bureau Linux, et les
// émojis passent par la méthode de saisie du bureau ou le menu contextuel de WebKitGTK ;
// l'orthographe, vérifiée pendant la frappe, se corrige dans ce même menu contextuel.
const std::vector<std::string_view>& actionsAbsentesLinux() {
  static const std::vector<std::string_view> a = {"hideOtherApplications:", "unhideAllApplications:",
                                                  "orderFrontCharacterPalette:", actionOrthographe};
  return a;
}

void rafraichirMenuTelechargements() {
  // A refill asked for before the bar exists does nothing; building the submenu fills it.
  if (!menuTelechargements) return;
  g_menu_remove_all(menuTelechargements);
  const auto& entrees = listeTelechargements().entrees();
  // Sans action, l'élément est grisé.
  if (entrees.empty()) g_menu_append(menuTelechargements, std::string(titreAucunTelechargement).c_str(), nullptr);
  for (const auto& e : entrees) {
    GMenuItem* element = g_menu_item_new(titreEntree(e).c_str(), nullptr);
    // The target's type must be the uint64 declared by the action, or GTK disables the item. An
    // entry numbered 7 sends 7 to afficherTelechargement_cb.
    g_menu_item_set_action_and_target_value(element, "app.afficher-telechargement", g_variant_new_uint64(e.numero));
    g_menu_append_item(menuTelechargements, element);
    g_object_unref(element);
  }
}

void construireMenus() {
  GMenu* barre = g_menu_new();
  for (const Menu& m : barreMenus()) {
    GMenu* menu = g_menu_new();
    GMenu* section = g_menu_new();
    // Empty sections are dropped: A, separator, separator, B gives two sections, and a group whose
    // elements were all skipped leaves no trace. The menu holds its own reference, so ours is
    // released before a new section starts.
    auto fermerSection = [&] {
      if (g_menu_model_get_n_items(G_MENU_MODEL(section)) > 0) g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
      g_object_unref(section);
      section = g_menu_new();
    };
    for (const ElementMenu& e : m.elements) {
      if (e.separateur) {
        fermerSection();
        continue;
      }
      if (e.action == actionListeTelechargements) {
        ajouterListeTelechargements(section, e);
        continue;
      }
      if (e.action == actionNotificationsInstance) {
        ajouterMenuNotifications(section);
        continue;
      }
      const ActionLinux* a = actionDe(e.action, e.etiquette);
      if (!a) {
        // Un élément de la table sans traduction ni absence voulue : il ne disparaît pas sans bruit.
        if (!absente(e.action)) g_critical("menus : « %s » (%s) sans action GTK", e.titre.c_str(), std::string(e.action).c_str());
        continue;
      }
      GSimpleAction* action = g_simple_action_new(a->nom, nullptr);
      g_signal_connect(action, "activate", G_CALLBACK(activer_cb), reinterpret_cast<gpointer>(a->faire));
      g_action_map_add_action(G_ACTION_MAP(appli), G_ACTION(action));
      g_object_unref(action);
      // The "app." prefix makes GTK search the application's own actions: "copier" is reached as
      // "app.copier".
      const std::string cible = std::string("app.") + a->nom;
      g_menu_append(section, a->titre ? a->titre : e.titre.c_str(), cible.c_str());
      std::vector<std::string> raccourcis;
      // The table's shortcut goes first because GTK shows the first accelerator beside the item;
      // the others work without being shown.
      if (std::string acc = accelerateurGtk(e.touche, e.masque); !acc.empty()) raccourcis.push_back(acc);
      for (const char* autre : a->autresRaccourcis) raccourcis.emplace_back(autre);
      // The pointers are taken only once raccourcis is complete, since adding a string could move
      // the earlier ones. GTK expects a closing null, even for an empty list.
      std::vector<const char*> liste;
      for (const auto& r : raccourcis) liste.push_back(r.c_str());
      liste.push_back(nullptr);
      gtk_application_set_accels_for_action(appli, cible.c_str(), liste.data());
    }
    // No separator follows the last group, so it is attached here; the empty section this call
    // creates is then released.
    fermerSection();
    g_object_unref(section);
    g_menu_append_submenu(barre, std::string(m.titre).c_str(), G_MENU_MODEL(menu));
    g_object_unref(menu);
  }
  gtk_application_set_menubar(appli, G_MENU_MODEL(barre));
  g_object_unref(barre);
}

}  // namespace ixo
