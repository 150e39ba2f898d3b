// Une fenêtre WebKitGTK nue de la taille de celle d'ixo, qui ne fait que charger une page :
// la borne basse de ce que peut coûter ixo.
//   vue_nue ADRESSE        charge l'adresse
//   vue_nue --html FICHIER charge ce HTML comme ixo charge sa page d'accueil
// Écrit « chargee <µs> » (horloge monotone) quand la page a fini de charger. Chaque ligne
// « aller ADRESSE » lue sur l'entrée standard charge cette adresse (la journée de travail).
// IXO_BANC_PRESSION=LIMITE_MIO[:INTERVALLE_S] : le processus web surveille sa mémoire avec
// cette limite (seuils par défaut du moteur), pour mesurer ce que le réglage rend.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>

namespace {

void charge_cb(WebKitWebView*, WebKitLoadEvent evenement, gpointer) {
  if (evenement != WEBKIT_LOAD_FINISHED) return;
  std::printf("chargee %" G_GINT64_FORMAT "\n", g_get_monotonic_time());
  std::fflush(stdout);
}

gboolean commande_cb(GIOChannel* canal, GIOCondition, gpointer vue) {
  g_autofree char* ligne = nullptr;
  if (g_io_channel_read_line(canal, &ligne, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) return G_SOURCE_REMOVE;
  g_strchomp(ligne);
  if (g_str_has_prefix(ligne, "aller ")) webkit_web_view_load_uri(WEBKIT_WEB_VIEW(vue), ligne + 6);
  return G_SOURCE_CONTINUE;
}

gboolean fermer_cb(GtkWindow*, gpointer boucle) {
  g_main_loop_quit(static_cast<GMainLoop*>(boucle));
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  const bool html = argc == 3 && g_str_equal(argv[1], "--html");
  if (argc != 2 && !html) {
    std::fprintf(stderr, "usage : vue_nue ADRESSE | vue_nue --html FICHIER\n");
    return 2;
  }
  gtk_init();
  GMainLoop* boucle = g_main_loop_new(nullptr, FALSE);
  GtkWindow* fenetre = GTK_WINDOW(gtk_window_new());
  gtk_window_set_default_size(fenetre, 1280, 840);
  g_signal_connect(fenetre, "close-request", G_CALLBACK(fermer_cb), boucle);
  WebKitWebView* vue = nullptr;
  if (const char* pression = std::getenv("IXO_BANC_PRESSION")) {
    char* suite = nullptr;
    const unsigned limite = static_cast<unsigned>(std::strtoul(pression, &suite, 10));
    WebKitMemoryPressureSettings* reglages = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(reglages, limite);
    if (suite && *suite == ':') webkit_memory_pressure_settings_set_poll_interval(reglages, std::atof(suite + 1));
    auto* contexte = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", reglages, nullptr));
    webkit_memory_pressure_settings_free(reglages);
    vue = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexte, nullptr));
  } else {
    vue = WEBKIT_WEB_VIEW(webkit_web_view_new());
  }
  g_signal_connect(vue, "load-changed", G_CALLBACK(charge_cb), nullptr);
  gtk_window_set_child(fenetre, GTK_WIDGET(vue));
  if (html) {
    g_autofree char* texte = nullptr;
    g_autoptr(GError) erreur = nullptr;
    if (!g_file_get_contents(argv[2], &texte, nullptr, &erreur)) {
      std::fprintf(stderr, "%s\n", erreur->message);
      return 1;
    }
    webkit_web_view_load_html(vue, texte, nullptr);
  } else {
    webkit_web_view_load_uri(vue, argv[1]);
  }
  GIOChannel* entree = g_io_channel_unix_new(0);
  g_io_add_watch(entree, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), commande_cb, vue);
  gtk_window_present(fenetre);
  g_main_loop_run(boucle);
  return 0;
}
