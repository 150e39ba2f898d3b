// Le bandeau des pages hors du service : l’hôte en entier, son domaine en gras, le cadenas,
// et de quoi l’ouvrir ailleurs ou revenir à l’instance. Il montre, il ne bloque rien.
#include "main_linux/bandeau.h"

#include <map>
#include <string>

#include "common/bandeau.h"
#include "common/ouverture.h"
#include "main_linux/avis.h"
#include "main_linux/etat.h"
#include "main_linux/fenetres.h"
#include "main_linux/recherche.h"
#include "main_linux/origines.h"

namespace ixo {

namespace {

struct Elements {
  GtkWidget* boite = nullptr;
  GtkWidget* cadenas = nullptr;
  GtkWidget* texte = nullptr;
  GtkWidget* navigateur = nullptr;
  GtkWidget* revenir = nullptr;  // dans la fenêtre principale seulement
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

// Un clic de l’utilisateur, sur l’adresse que le bandeau montre (http ou https seulement) :
// la page part au navigateur, et la vue revient d’où l’utilisateur venait (la fenêtre
// surgissante se ferme), plutôt que de garder deux copies de la même page.
void navigateur_cb(GtkButton*, gpointer p) {
  auto* v = static_cast<WebKitWebView*>(p);
  const char* uri = webkit_web_view_get_uri(v);
  if (!uri || pageIxo(v)) return;
  if (!estAdresseWeb(uri) || !bandeauPour(origineVue(v), etatPrincipal().instance())) return;
  ouvrirNavigateur(uri);
  if (auto it = fenetresPopup.find(v); it != fenetresPopup.end()) return gtk_window_destroy(it->second);
  if (webkit_web_view_can_go_back(v)) return webkit_web_view_go_back(v);
  if (!etatPrincipal().instance().empty()) naviguer(etatPrincipal().instance());
}

void revenir_cb(GtkButton*, gpointer) {
  if (!etatPrincipal().instance().empty()) naviguer(etatPrincipal().instance());
}

// The view serves only as a key here and is not dereferenced, so its state at this point does not
// matter.
void detruite_cb(GtkWidget*, gpointer v) { bandeaux.erase(static_cast<WebKitWebView*>(v)); }

// F6 (et Maj+F6) passe de la page aux commandes de la fenêtre et retour, comme dans un
// navigateur : la page garde Tab pour elle, le bandeau reste joignable au clavier.
gboolean f6_cb(GtkWidget*, GVariant*, gpointer p) {
  auto* v = static_cast<WebKitWebView*>(p);
  auto it = bandeaux.find(v);
  if (it == bandeaux.end()) return FALSE;
  GtkWidget* dedans = gtk_root_get_focus(gtk_widget_get_root(GTK_WIDGET(v)));
  const bool dansLaPage = dedans && (dedans == GTK_WIDGET(v) || gtk_widget_is_ancestor(dedans, GTK_WIDGET(v)));
  const Elements& e = it->second;
  if (dansLaPage && gtk_widget_get_visible(e.boite)) {
    // Le premier bouton du bandeau ; Tab passe ensuite de l'un à l'autre.
    GtkWidget* bouton = gtk_widget_get_visible(e.navigateur) ? e.navigateur : e.revenir;
    if (bouton) gtk_widget_grab_focus(bouton);
    return TRUE;
  }
  gtk_widget_grab_focus(GTK_WIDGET(v));
  return TRUE;
}

void passerAuBandeauParF6(GtkWidget* colonne, WebKitWebView* v) {
  GtkEventController* raccourcis = gtk_shortcut_controller_new();
  gtk_event_controller_set_propagation_phase(raccourcis, GTK_PHASE_CAPTURE);
  for (const char* touche : {"F6", "<Shift>F6"})
    gtk_shortcut_controller_add_shortcut(
        GTK_SHORTCUT_CONTROLLER(raccourcis),
        gtk_shortcut_new(gtk_shortcut_trigger_parse_string(touche), gtk_callback_action_new(f6_cb, v, nullptr)));
  gtk_widget_add_controller(colonne, raccourcis);
}

}  // namespace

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
  gtk_widget_set_hexpand(e.texte, TRUE);
  gtk_widget_set_halign(e.texte, GTK_ALIGN_START);
  gtk_box_append(GTK_BOX(e.boite), e.cadenas);
  gtk_box_append(GTK_BOX(e.boite), e.texte);
  e.navigateur = gtk_button_new_with_label(std::string(boutonNavigateur).c_str());
  g_signal_connect(e.navigateur, "clicked", G_CALLBACK(navigateur_cb), v);
  gtk_box_append(GTK_BOX(e.boite), e.navigateur);
  if (principale) {
    e.revenir = gtk_button_new_with_label(std::string(boutonRevenir).c_str());
    gtk_widget_add_css_class(e.revenir, "suggested-action");
    g_signal_connect(e.revenir, "clicked", G_CALLBACK(revenir_cb), nullptr);
    gtk_box_append(GTK_BOX(e.boite), e.revenir);
  }
  gtk_widget_set_visible(e.boite, FALSE);
  gtk_box_append(GTK_BOX(colonne), e.boite);
  // Sous le bandeau, la vue avec sa barre de recherche ; dans la fenêtre principale, les avis
  // d’ixo par-dessus.
  GtkWidget* vueHabillee = habillerVue(v);
  if (principale) vueHabillee = habillerAvis(vueHabillee);
  gtk_widget_set_vexpand(vueHabillee, TRUE);
  gtk_box_append(GTK_BOX(colonne), vueHabillee);
  bandeaux[v] = e;
  g_signal_connect(colonne, "destroy", G_CALLBACK(detruite_cb), v);
  passerAuBandeauParF6(colonne, v);
  return colonne;
}

void majBandeau(WebKitWebView* v) {
  auto it = bandeaux.find(v);
  if (it == bandeaux.end()) return;
  // La page chargée d'avance n'est encore de personne : rien d'elle, pas même son hôte.
  const std::optional<Bandeau> b =
      pageIxo(v) || anticipee(v) ? std::nullopt : bandeauPour(origineVue(v), etatPrincipal().instance());
  const Elements& e = it->second;
  if (b) {
    g_autofree char* avant = g_markup_escape_text(std::string(b->avant()).c_str(), -1);
    g_autofree char* domaine = g_markup_escape_text(std::string(b->domaine()).c_str(), -1);
    const std::string balisage =
        b->sansAdresse ? std::string("<i>") + avant + domaine + "</i>" : std::string(avant) + "<b>" + domaine + "</b>";
    gtk_label_set_markup(GTK_LABEL(e.texte), balisage.c_str());
    gtk_image_set_from_icon_name(GTK_IMAGE(e.cadenas),
                                 b->chiffre ? "channel-secure-symbolic" : "channel-insecure-symbolic");
    const std::string securite(b->chiffre ? texteChiffre : texteNonChiffre);
    gtk_widget_set_tooltip_text(e.cadenas, securite.c_str());
    gtk_accessible_update_property(GTK_ACCESSIBLE(e.cadenas), GTK_ACCESSIBLE_PROPERTY_LABEL, securite.c_str(), -1);
    // L'hôte se lit avec sa sécurité, même sans passer par le cadenas.
    gtk_accessible_update_property(GTK_ACCESSIBLE(e.texte), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, securite.c_str(), -1);
    // Une page sans adresse web (blob:, data:…) n’a rien à confier au navigateur.
    const char* uri = webkit_web_view_get_uri(v);
    gtk_widget_set_visible(e.navigateur, uri && estAdresseWeb(uri));
  }
  gtk_widget_set_visible(e.boite, b.has_value());
  g_debug("bandeau %s : %s", v == vue ? "principal" : "surgissant", b ? b->hote.c_str() : "caché");
}

// Gives the text without its markup. The label owns the string, so copy it before the next update.
const char* texteBandeau(WebKitWebView* v) {
  auto it = bandeaux.find(v);
  if (it == bandeaux.end() || !gtk_widget_get_visible(it->second.boite)) return nullptr;
  return gtk_label_get_text(GTK_LABEL(it->second.texte));
}

}  // namespace ixo
