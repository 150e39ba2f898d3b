#include "main_linux/clignotement.h"

#include <algorithm>
#include <utility>

namespace ixo {

namespace {

guint minuteur = 0;
bool coupe = false;  // c'est ixo qui a coupé le clignotement : à lui de le rendre

// À la milliseconde : g_timeout_add_seconds peut arriver jusqu'à une seconde en retard.
MinuteurRepos minuteurRepos{g_timeout_add, [](guint source) { g_source_remove(source); }};

gboolean repos_cb(gpointer) {
  minuteur = 0;
  GtkSettings* reglages = gtk_settings_get_default();
  gboolean clignote = FALSE;
  g_object_get(reglages, "gtk-cursor-blink", &clignote, nullptr);
  // Un curseur fixe par choix de la personne reste tel qu'elle l'a voulu.
  if (clignote) {
    g_object_set(reglages, "gtk-cursor-blink", FALSE, nullptr);
    coupe = true;
    g_debug("clignotement du curseur coupé");
  }
  return G_SOURCE_REMOVE;
}

gboolean evenement_cb(GtkEventControllerLegacy*, GdkEvent* evenement, gpointer) {
  const GdkEventType type = gdk_event_get_event_type(evenement);
  if (type == GDK_KEY_PRESS || type == GDK_BUTTON_PRESS || type == GDK_TOUCH_BEGIN) activiteSaisie();
  return FALSE;  // l'événement poursuit son chemin
}

void fenetreAjoutee_cb(GtkApplication*, GtkWindow* fenetre, gpointer) {
  GtkEventController* suivi = gtk_event_controller_legacy_new();
  // En capture : la fenêtre voit la touche avant la vue qui la prend.
  gtk_event_controller_set_propagation_phase(suivi, GTK_PHASE_CAPTURE);
  g_signal_connect(suivi, "event", G_CALLBACK(evenement_cb), nullptr);
  gtk_widget_add_controller(GTK_WIDGET(fenetre), suivi);
}

}  // namespace

void activiteSaisie() {
  GtkSettings* reglages = gtk_settings_get_default();
  if (!reglages) return;
  if (coupe) {
    // Rend le réglage de la session plutôt que d'en imposer un.
    gtk_settings_reset_property(reglages, "gtk-cursor-blink");
    coupe = false;
    g_debug("clignotement du curseur rendu");
  }
  int delai = 10;
  g_object_get(reglages, "gtk-cursor-blink-timeout", &delai, nullptr);
  if (minuteur) minuteurRepos.desarmer(minuteur);
  minuteur = delai > 0 ? minuteurRepos.armer(static_cast<guint>(std::min(delai, 86400)) * 1000, repos_cb, nullptr) : 0;
}

MinuteurRepos remplacerMinuteurRepos(MinuteurRepos nouveau) { return std::exchange(minuteurRepos, nouveau); }

void suivreClignotement(GtkApplication* application) {
  g_signal_connect(application, "window-added", G_CALLBACK(fenetreAjoutee_cb), nullptr);
  activiteSaisie();
}

}  // namespace ixo
