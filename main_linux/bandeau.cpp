// Le bandeau des pages hors du service : l’hôte en entier, son domaine en gras, le cadenas,
// et de quoi l’ouvrir ailleurs ou revenir à l’instance. Il montre, il ne bloque rien.
#include <map>
#include <string>

#include "common/bandeau.h"
#include "main_linux/coquille.h"

namespace ixo {

namespace {

// Keeps only the widgets that majBandeau updates; the buttons never change. The pointers are
// borrowed: the widget tree owns them, so an entry must not outlive its column.
struct Elements {
  GtkWidget* boite = nullptr;
  GtkWidget* cadenas = nullptr;
  GtkWidget* texte = nullptr;
};

// An entry lives from habiller until its column is destroyed. The other functions accept a view
// without an entry.
std::map<WebKitWebView*, Elements> bandeaux;

// The style applies to the whole display, so it is installed once; without the flag, each new
// window would add another provider.
void style() {
  static bool fait = false;
  if (fait) return;
  fait = true;
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css,
                                    ".ixo-bandeau { padding: 4px 10px; background: #fff8e6; "
                                    "border-bottom: 1px solid #e8dcb8; color: #29345a; }"
                                    ".ixo-bandeau button { padding: 2px 10px; min-height: 24px; }",
                                  -1);
  gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(css),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The display keeps its own reference to the provider, so ours can be dropped.
  g_object_unref(css);
}

// Reads the address at the moment of the click, as the view may have moved on since the banner was
// shown; it is null before a first load.
void navigateur_cb(GtkButton*, gpointer v) {
  const char* uri = webkit_web_view_get_uri(static_cast<WebKitWebView*>(v));
  // Un clic de l’utilisateur, sur une adresse du bandeau : http ou https seulement.
  if (uri && bandeauPour(uri)) ouvrirNavigateur(uri);
}

void revenir_cb(GtkButton*, gpointer) {
  if (!instanceCourante.empty()) naviguer(instanceCourante);
}

// The view serves only as a key here and is not dereferenced, so its state at this point does not
// matter.
void detruite_cb(GtkWidget*, gpointer v) { bandeaux.erase(static_cast<WebKitWebView*>(v)); }

}  // namespace

// Returns a new column that the caller must place in a window. Only the main view gets the button
// leading back to the instance.
GtkWidget* habiller(WebKitWebView* v, bool principale) {
  style();
  GtkWidget* colonne = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  Elements e;
  e.boite = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_add_css_class(e.boite, "ixo-bandeau");
  e.cadenas = gtk_image_new();
  e.texte = gtk_label_new(nullptr);
  gtk_label_set_selectable(GTK_LABEL(e.texte), TRUE);
  gtk_label_set_ellipsize(GTK_LABEL(e.texte), PANGO_ELLIPSIZE_START);  // le domaine reste visible
  // The label takes the spare width, which pushes the buttons to the far end, while its start
  // alignment keeps the text next to the padlock.
  gtk_widget_set_hexpand(e.texte, TRUE);
  gtk_widget_set_halign(e.texte, GTK_ALIGN_START);
  gtk_box_append(GTK_BOX(e.boite), e.cadenas);
  gtk_box_append(GTK_BOX(e.boite), e.texte);
  GtkWidget* navigateur = gtk_button_new_with_label(std::string(boutonNavigateur).c_str());
  g_signal_connect(navigateur, "clicked", G_CALLBACK(navigateur_cb), v);
  gtk_box_append(GTK_BOX(e.boite), navigateur);
  if (principale) {
    GtkWidget* revenir = gtk_button_new_with_label(std::string(boutonRevenir).c_str());
    gtk_widget_add_css_class(revenir, "suggested-action");
    g_signal_connect(revenir, "clicked", G_CALLBACK(revenir_cb), nullptr);
    gtk_box_append(GTK_BOX(e.boite), revenir);
  }
  // GTK 4 widgets are visible by default, so the banner is hidden until majBandeau decides.
  gtk_widget_set_visible(e.boite, FALSE);
  gtk_box_append(GTK_BOX(colonne), e.boite);
  // Sous le bandeau, la vue avec sa barre de recherche.
  GtkWidget* vueHabillee = habillerVue(v);
  gtk_widget_set_vexpand(vueHabillee, TRUE);
  gtk_box_append(GTK_BOX(colonne), vueHabillee);
  bandeaux[v] = e;
  g_signal_connect(colonne, "destroy", G_CALLBACK(detruite_cb), v);
  return colonne;
}

// Returns the computed banner even for a view without an entry, so the result does not depend on
// the widgets.
std::optional<Bandeau> majBandeau(WebKitWebView* v, bool pageAnous) {
  const char* uri = webkit_web_view_get_uri(v);
  const std::optional<Bandeau> b = pageAnous || !uri ? std::nullopt : bandeauPour(uri);
  auto it = bandeaux.find(v);
  if (it == bandeaux.end()) return b;
  const Elements& e = it->second;
  if (b) {
    // Both parts are escaped because they go into Pango markup, where a raw ampersand or angle
    // bracket would break the label.
    g_autofree char* avant = g_markup_escape_text(std::string(b->avant()).c_str(), -1);
    g_autofree char* domaine = g_markup_escape_text(std::string(b->domaine()).c_str(), -1);
    const std::string balisage = std::string(avant) + "<b>" + domaine + "</b>";
    gtk_label_set_markup(GTK_LABEL(e.texte), balisage.c_str());
    gtk_image_set_from_icon_name(GTK_IMAGE(e.cadenas),
                                 b->chiffre ? "channel-secure-symbolic" : "channel-insecure-symbolic");
    const std::string securite(b->chiffre ? texteChiffre : texteNonChiffre);
    gtk_widget_set_tooltip_text(e.cadenas, securite.c_str());
    // The padlock is only an image, so its meaning is also given to screen readers; -1 ends the
    // argument list.
    gtk_accessible_update_property(GTK_ACCESSIBLE(e.cadenas), GTK_ACCESSIBLE_PROPERTY_LABEL, securite.c_str(), -1);
  }
  // Hiding leaves the old text in the label, which is why texteBandeau tests visibility first.
  gtk_widget_set_visible(e.boite, b.has_value());
  return b;
}

// Gives the text without its markup. The label owns the string, so copy it before the next update.
const char* texteBandeau(WebKitWebView* v) {
  auto it = bandeaux.find(v);
  if (it == bandeaux.end() || !gtk_widget_get_visible(it->second.boite)) return nullptr;
  return gtk_label_get_text(GTK_LABEL(it->second.texte));
}

}  // namespace ixo
