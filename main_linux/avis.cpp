/*
 * Lays a single notice box over the window content and reuses it for each notice: habillerAvis
 * builds the widgets, montrerAvis fills and shows them, and the buttons, the timer and retirerAvis
 * all hide them through cacher. They share one static state, so a new notice replaces the one on
 * show instead of queuing behind it. habillerAvis has to run first; until then montrerAvis does
 * nothing and texteAvis returns an empty string.
 */
#include "main_linux/avis.h"

namespace ixo {

namespace {

constexpr guint dureeAvis = 12;  // secondes, comme les notices des pages

// The widget pointers hold no reference of their own: the widget tree keeps them alive. Zero in
// numero means no notice can be withdrawn by number, and zero in minuterie means no timer is
// pending.
struct Etat {
  GtkWidget* boite = nullptr;
  GtkWidget* titre = nullptr;
  GtkWidget* texte = nullptr;
  GtkWidget* action = nullptr;
  std::function<void()> surAction;
  std::uint64_t numero = 0;
  guint minuterie = 0;
};
Etat etat;

void style() {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css,
                                  ".ixo-avis { margin: 20px; padding: 14px 16px; border-radius: 14px; "
                                  "background: #0d1633; color: #ffffff; border-top: 3px solid #05c3dd; }"
                                  ".ixo-avis label { color: #ffffff; }"
                                  ".ixo-avis .titre { font-weight: 700; }"
                                  ".ixo-avis button.action { background: #1b3fd4; color: #ffffff; font-weight: 700; "
                                  "border-radius: 8px; }"
                                  ".ixo-avis button.fermer { background: none; color: #c4cbe3; }",
                                  -1);
  gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(css),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The display keeps its own reference to the provider, so ours can go.
  g_object_unref(css);
}

void arreterMinuterie() {
  if (etat.minuterie) g_source_remove(etat.minuterie);
  // Reset so that a later call doesn't ask GLib to remove a source that no longer exists.
  etat.minuterie = 0;
}

void cacher() {
  arreterMinuterie();
  etat.numero = 0;
  etat.surAction = nullptr;
  if (etat.boite) gtk_widget_set_visible(etat.boite, FALSE);
}

void action_cb(GtkButton*, gpointer) {
  // Taken out before cacher empties surAction, and run last: the callback may show another notice,
  // which hiding afterwards would wipe out.
  auto suite = std::move(etat.surAction);
  cacher();
  if (suite) suite();
}

void fermer_cb(GtkButton*, gpointer) { cacher(); }

}  // namespace

GtkWidget* habillerAvis(GtkWidget* contenu) {
  style();
  GtkWidget* dessus = gtk_overlay_new();
  gtk_overlay_set_child(GTK_OVERLAY(dessus), contenu);
  // Le rôle d'alerte : un lecteur d'écran annonce l'avis quand il paraît, sans que le clavier
  // quitte la page.
  etat.boite = GTK_WIDGET(g_object_new(GTK_TYPE_BOX, "orientation", GTK_ORIENTATION_VERTICAL, "spacing", 4,
                                       "accessible-role", GTK_ACCESSIBLE_ROLE_ALERT, nullptr));
  gtk_widget_add_css_class(etat.boite, "ixo-avis");
  gtk_widget_set_halign(etat.boite, GTK_ALIGN_END);
  gtk_widget_set_valign(etat.boite, GTK_ALIGN_END);
  gtk_widget_set_size_request(etat.boite, 320, -1);
  gtk_accessible_update_property(GTK_ACCESSIBLE(etat.boite), GTK_ACCESSIBLE_PROPERTY_LABEL, "Avis d’ixo", -1);
  GtkWidget* ligne = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  etat.titre = gtk_label_new(nullptr);
  gtk_widget_add_css_class(etat.titre, "titre");
  gtk_label_set_xalign(GTK_LABEL(etat.titre), 0);
  gtk_label_set_wrap(GTK_LABEL(etat.titre), TRUE);
  gtk_widget_set_hexpand(etat.titre, TRUE);
  GtkWidget* fermer = gtk_button_new_with_label("×");
  gtk_widget_add_css_class(fermer, "fermer");
  gtk_accessible_update_property(GTK_ACCESSIBLE(fermer), GTK_ACCESSIBLE_PROPERTY_LABEL, "Fermer", -1);
  g_signal_connect(fermer, "clicked", G_CALLBACK(fermer_cb), nullptr);
  gtk_box_append(GTK_BOX(ligne), etat.titre);
  gtk_box_append(GTK_BOX(ligne), fermer);
  etat.texte = gtk_label_new(nullptr);
  gtk_label_set_xalign(GTK_LABEL(etat.texte), 0);
  gtk_label_set_wrap(GTK_LABEL(etat.texte), TRUE);
  gtk_label_set_wrap_mode(GTK_LABEL(etat.texte), PANGO_WRAP_WORD_CHAR);  // les longs noms de fichier
  gtk_label_set_selectable(GTK_LABEL(etat.texte), TRUE);
  etat.action = gtk_button_new();
  gtk_widget_add_css_class(etat.action, "action");
  gtk_widget_set_halign(etat.action, GTK_ALIGN_START);
  g_signal_connect(etat.action, "clicked", G_CALLBACK(action_cb), nullptr);
  gtk_box_append(GTK_BOX(etat.boite), ligne);
  gtk_box_append(GTK_BOX(etat.boite), etat.texte);
  gtk_box_append(GTK_BOX(etat.boite), etat.action);
  // GTK 4 widgets are visible by default, so the empty box is hidden until the first notice.
  gtk_widget_set_visible(etat.boite, FALSE);
  gtk_overlay_add_overlay(GTK_OVERLAY(dessus), etat.boite);
  return dessus;
}

void montrerAvis(const Avis& avis) {
  if (!etat.boite) return;
  // The previous notice's timer must not hide this one: shown 10 s after it, this notice would
  // vanish 2 s later instead of after its own 12 s.
  arreterMinuterie();
  etat.numero = avis.numero;
  etat.surAction = avis.surAction;
  gtk_label_set_text(GTK_LABEL(etat.titre), avis.titre.c_str());
  gtk_label_set_text(GTK_LABEL(etat.texte), avis.texte.c_str());
  gtk_button_set_label(GTK_BUTTON(etat.action), avis.action.c_str());
  // An empty label means a notice without an action, so its button is hidden.
  gtk_widget_set_visible(etat.action, !avis.action.empty());
  // Ce que l'annonce lit avec le nom de l'avis.
  const std::string dit = avis.titre + " " + avis.texte;
  gtk_accessible_update_property(GTK_ACCESSIBLE(etat.boite), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, dit.c_str(), -1);
  gtk_widget_set_visible(etat.boite, TRUE);
  g_debug("avis : %s — %s", avis.titre.c_str(), avis.texte.c_str());
  if (!avis.permanent)
    etat.minuterie = g_timeout_add_seconds(
        dureeAvis,
        [](gpointer) -> gboolean {
          // Cleared before cacher, which would otherwise remove the very source being dispatched.
          etat.minuterie = 0;  // la source s'achève en rendant REMOVE
          cacher();
          return G_SOURCE_REMOVE;
        },
        nullptr);
}

// Withdraws a notice only while it is still the current one: if 6 has replaced 5, retirerAvis(5)
// leaves 6 on show. Zero is ignored.
void retirerAvis(std::uint64_t numero) {
  if (numero != 0 && etat.numero == numero) cacher();
}

std::string texteAvis() {
  // The labels keep their old text after hiding, so visibility decides whether there is a notice
  // to report.
  if (!etat.boite || !gtk_widget_get_visible(etat.boite)) return "";
  return std::string(gtk_label_get_text(GTK_LABEL(etat.titre))) + "\n" + gtk_label_get_text(GTK_LABEL(etat.texte));
}

}  // namespace ixo
