// Recherche dans la page : une GtkSearchBar au-dessus de chaque vue, qui pilote le
// WebKitFindController de la vue.
#include "main_linux/recherche.h"

#include <map>

#include "common/menus.h"
#include "common/recherche.h"

namespace ixo {
namespace {

// Borrowed pointers: the widgets belong to the tree returned by habillerVue, so an entry must not
// outlive its view.
struct Barre {
  GtkSearchBar* barre;
  GtkEditable* champ;  // la GtkSearchEntry
  GtkLabel* resultats;
};

std::map<WebKitWebView*, Barre> barres;

// With wrap-around, "next" on the last match returns to the first, and "previous" on the first
// goes to the last.
constexpr guint optionsRecherche = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

const char* texteCherche(const Barre& b) { return gtk_editable_get_text(b.champ); }

// Le compte, montré à côté du champ et donné au champ comme sa description : un lecteur
// d'écran le lit avec le champ, où reste le clavier.
void montrerCompte(const Barre& b, const std::string& texte) {
  gtk_label_set_text(b.resultats, texte.c_str());
  gtk_accessible_update_property(GTK_ACCESSIBLE(b.champ), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, texte.c_str(), -1);
}

void chercher(WebKitWebView* v) {
  const Barre& b = barres.at(v);
  WebKitFindController* fc = webkit_web_view_get_find_controller(v);
  const char* texte = texteCherche(b);
  if (!*texte) {
    webkit_find_controller_search_finish(fc);
    montrerCompte(b, texteResultats(true, 0));
    return;
  }
  webkit_find_controller_search(fc, texte, optionsRecherche, resultatsMax);
  webkit_find_controller_count_matches(fc, texte, optionsRecherche, resultatsMax);
}

void modifie_cb(GtkSearchEntry*, gpointer v) { chercher(static_cast<WebKitWebView*>(v)); }
// Takes no text: it moves within the search last started by chercher, with the same options.
void suivant_cb(GtkSearchEntry*, gpointer v) {
  webkit_find_controller_search_next(webkit_web_view_get_find_controller(static_cast<WebKitWebView*>(v)));
}
void precedent_cb(GtkSearchEntry*, gpointer v) {
  webkit_find_controller_search_previous(webkit_web_view_get_find_controller(static_cast<WebKitWebView*>(v)));
}

void compte_cb(WebKitFindController* fc, guint nombre, gpointer) {
  auto it = barres.find(webkit_find_controller_get_web_view(fc));
  if (it == barres.end()) return;
  const std::string texte = texteResultats(false, nombre);
  montrerCompte(it->second, texte);
  g_debug("recherche : %s", texte.c_str());
}

void echec_cb(WebKitFindController* fc, gpointer) {
  auto it = barres.find(webkit_find_controller_get_web_view(fc));
  if (it != barres.end() && *texteCherche(it->second)) montrerCompte(it->second, texteResultats(false, 0));
}

// Le bouton de fermeture que GtkSearchBar ajoute n'a qu'une icône : il reçoit un nom.
void nommerFermeture(GtkWidget* w) {
  for (GtkWidget* c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c)) {
    if (GTK_IS_BUTTON(c))
      gtk_accessible_update_property(GTK_ACCESSIBLE(c), GTK_ACCESSIBLE_PROPERTY_LABEL, "Fermer la recherche", -1);
    else
      nommerFermeture(c);
  }
}

// Barre refermée (Échap, bouton, menu) : la sélection trouvée s'efface et le clavier revient
// à la page.
void mode_cb(GtkSearchBar* barre, GParamSpec*, gpointer v) {
  // The property notifies on opening as well as closing; only closing needs the cleanup below.
  if (gtk_search_bar_get_search_mode(barre)) return;
  auto* vueWeb = static_cast<WebKitWebView*>(v);
  webkit_find_controller_search_finish(webkit_web_view_get_find_controller(vueWeb));
  gtk_widget_grab_focus(GTK_WIDGET(vueWeb));
}

void detruite_cb(GtkWidget*, gpointer v) { barres.erase(static_cast<WebKitWebView*>(v)); }

}  // namespace

GtkWidget* habillerVue(WebKitWebView* v) {
  GtkWidget* boite = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* barre = gtk_search_bar_new();
  GtkWidget* ligne = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget* champ = gtk_search_entry_new();
  g_object_set(champ, "placeholder-text", "Rechercher dans la page", nullptr);
  // Le texte indicatif s'efface à la frappe : le nom du champ pour les lecteurs d'écran reste.
  gtk_accessible_update_property(GTK_ACCESSIBLE(champ), GTK_ACCESSIBLE_PROPERTY_LABEL, "Rechercher dans la page", -1);
  gtk_widget_set_size_request(champ, 280, -1);
  GtkWidget* resultats = gtk_label_new("");
  gtk_widget_add_css_class(resultats, "dim-label");
  gtk_box_append(GTK_BOX(ligne), champ);
  gtk_box_append(GTK_BOX(ligne), resultats);
  gtk_search_bar_set_child(GTK_SEARCH_BAR(barre), ligne);
  gtk_search_bar_connect_entry(GTK_SEARCH_BAR(barre), GTK_EDITABLE(champ));
  gtk_search_bar_set_show_close_button(GTK_SEARCH_BAR(barre), TRUE);
  nommerFermeture(barre);
  gtk_accessible_update_relation(GTK_ACCESSIBLE(champ), GTK_ACCESSIBLE_RELATION_DESCRIBED_BY, resultats, nullptr, -1);
  gtk_widget_set_vexpand(GTK_WIDGET(v), TRUE);
  gtk_box_append(GTK_BOX(boite), barre);
  gtk_box_append(GTK_BOX(boite), GTK_WIDGET(v));
  barres[v] = {GTK_SEARCH_BAR(barre), GTK_EDITABLE(champ), GTK_LABEL(resultats)};

  g_signal_connect(champ, "search-changed", G_CALLBACK(modifie_cb), v);
  g_signal_connect(champ, "activate", G_CALLBACK(suivant_cb), v);
  g_signal_connect(champ, "next-match", G_CALLBACK(suivant_cb), v);
  g_signal_connect(champ, "previous-match", G_CALLBACK(precedent_cb), v);
  g_signal_connect(barre, "notify::search-mode-enabled", G_CALLBACK(mode_cb), v);
  WebKitFindController* fc = webkit_web_view_get_find_controller(v);
  g_signal_connect(fc, "counted-matches", G_CALLBACK(compte_cb), nullptr);
  g_signal_connect(fc, "failed-to-find-text", G_CALLBACK(echec_cb), nullptr);
  g_signal_connect(v, "destroy", G_CALLBACK(detruite_cb), v);
  return boite;
}

// Runs a search command from its tag. A view that never went through habillerVue is ignored.
void rechercher(WebKitWebView* v, long etiquette) {
  auto it = barres.find(v);
  if (it == barres.end()) return;
  const Barre& b = it->second;
  // Read before the bar is opened below; afterwards it would no longer tell whether a new search
  // is needed.
  const bool ouverte = gtk_search_bar_get_search_mode(b.barre);
  // Suivant ou précédent sans rien à chercher : la barre s'ouvre, comme pour « Rechercher… ».
  if (etiquette == rechercheAfficher || !*texteCherche(b)) {
    gtk_search_bar_set_search_mode(b.barre, TRUE);
    gtk_widget_grab_focus(GTK_WIDGET(b.champ));
    // Selects the whole text, so that typing replaces the previous search.
    gtk_editable_select_region(b.champ, 0, -1);
    if (!ouverte) chercher(v);
    return;
  }
  if (!ouverte) {
    gtk_search_bar_set_search_mode(b.barre, TRUE);
    chercher(v);  // le texte d'avant, surligné de nouveau
  }
  WebKitFindController* fc = webkit_web_view_get_find_controller(v);
  // Any tag other than rechercheAfficher and recherchePrecedent moves forward.
  if (etiquette == recherchePrecedent)
    webkit_find_controller_search_previous(fc);
  else
    webkit_find_controller_search_next(fc);
}

}  // namespace ixo
