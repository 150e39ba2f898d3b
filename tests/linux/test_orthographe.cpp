// L’orthographe pendant la frappe dans un vrai WebKitGTK, réglée par la coquille : un mot mal
// écrit d’une zone de texte, français ou anglais, reçoit des corrections au clic droit ; un mot
// juste, aucune. Le clic droit est un vrai clic de l’écran (xdotool), comme celui d’une personne.
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "main_linux/orthographe.h"
#include "tests/ecran_prive.h"

// Après GoogleTest : Xlib définit des macros (None…) qui gêneraient ses en-têtes.
#include <gdk/x11/gdkx.h>

namespace {

bool jusqua(const std::function<bool()>& condition, int secondes = 20) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(secondes);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    g_main_context_iteration(nullptr, FALSE);
    if (!g_main_context_pending(nullptr)) g_usleep(2000);
  }
  return true;
}

struct Menu {
  bool vu = false;
  int propositions = 0;     // WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS
  bool ignorer = false;     // « Ignorer l’orthographe » : le moteur tient le mot pour faux
  GAction* premiere = nullptr;
};

gboolean menu_cb(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer p) {
  auto* m = static_cast<Menu*>(p);
  m->vu = true;
  for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next) {
    auto* element = WEBKIT_CONTEXT_MENU_ITEM(l->data);
    const WebKitContextMenuAction a = webkit_context_menu_item_get_stock_action(element);
    if (a == WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS) {
      if (!m->premiere) m->premiere = G_ACTION(g_object_ref(webkit_context_menu_item_get_gaction(element)));
      ++m->propositions;
    }
    if (a == WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING) m->ignorer = true;
  }
  // Montré, comme à la personne qui a cliqué : ses éléments n’agissent que sur un menu ouvert.
  return FALSE;
}

std::string texte(WebKitWebView* v, const char* script) {
  std::string sortie;
  bool fini = false;
  struct Etat {
    std::string* sortie;
    bool* fini;
  } etat{&sortie, &fini};
  webkit_web_view_evaluate_javascript(
      v, script, -1, nullptr, nullptr, nullptr,
      +[](GObject* o, GAsyncResult* r, gpointer d) {
        auto* e = static_cast<Etat*>(d);
        JSCValue* valeur = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(o), r, nullptr);
        if (valeur) {
          g_autofree char* s = jsc_value_to_string(valeur);
          *e->sortie = s ? s : "";
          g_object_unref(valeur);
        }
        *e->fini = true;
      },
      &etat);
  EXPECT_TRUE(jusqua([&] { return fini; }));
  return sortie;
}

struct Cas {
  const char* nom;
  const char* mot;
  bool faux;
  const char* corrige;  // après la première proposition, nul si aucune
};

class Orthographe : public ::testing::TestWithParam<Cas> {
 protected:
  static void SetUpTestSuite() {
    // Un bureau français, comme celui des utilisateurs d’ixo.
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    unsetenv("LANGUAGE");
    setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    setenv("GTK_A11Y", "none", 1);
    gdk_set_allowed_backends("x11");
    // Un écran à lui : le clic droit est un vrai clic, qu'une autre fenêtre prendrait.
    if (g_getenv("DISPLAY")) {
      ASSERT_TRUE(essais::ecranPrive()) << "Xvfb";
    }
  }
};

TEST_P(Orthographe, CorrectionsAuClicDroit) {
  if (!g_getenv("DISPLAY")) GTEST_SKIP() << "pas d'écran X";
  ASSERT_TRUE(gtk_init_check());
  ixo::activerOrthographe();
  WebKitWebContext* contexte = webkit_web_context_get_default();
  ASSERT_TRUE(webkit_web_context_get_spell_checking_enabled(contexte));
  // Les deux dictionnaires sont là (dépendances du paquet) : le moteur garde les deux langues.
  std::vector<std::string> langues;
  for (const char* const* l = webkit_web_context_get_spell_checking_languages(contexte); l && *l; ++l) langues.emplace_back(*l);
  EXPECT_EQ(langues, (std::vector<std::string>{"fr_FR", "en_US"}));

  GtkWidget* fenetre = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(fenetre), 900, 500);
  auto* v = WEBKIT_WEB_VIEW(webkit_web_view_new());
  gtk_window_set_child(GTK_WINDOW(fenetre), GTK_WIDGET(v));
  gtk_window_present(GTK_WINDOW(fenetre));
  Menu menu;
  g_signal_connect(v, "context-menu", G_CALLBACK(menu_cb), &menu);
  bool charge = false;
  g_signal_connect(v, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer p) {
                     if (e == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(p) = true;
                   }),
                   &charge);
  const std::string page = std::string(R"(<!doctype html><html lang="fr"><body style="margin:0">
    <textarea id="t" style="position:absolute;left:20px;top:20px;width:600px;height:200px;font:32px sans-serif;
      padding:8px;border:0;margin:0">)") + GetParam().mot + "</textarea></body></html>";
  webkit_web_view_load_html(v, page.c_str(), nullptr);
  ASSERT_TRUE(jusqua([&] { return charge; }));
  GtkNative* natif = gtk_widget_get_native(GTK_WIDGET(v));
  ASSERT_TRUE(jusqua([&] { return gtk_widget_get_mapped(GTK_WIDGET(v)) && gtk_widget_get_width(GTK_WIDGET(v)) > 0; }));
  texte(v, "document.getElementById('t').focus(); 'ok'");
  // Laisser la fenêtre se poser et le moteur marquer le texte.
  const auto pause = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  jusqua([&] { return std::chrono::steady_clock::now() > pause; });

  const auto xid = gdk_x11_surface_get_xid(gtk_native_get_surface(natif));
  // Au milieu du premier mot : 20 px de marge, 8 de remplissage, une ligne de 32 px.
  // Un vrai clic de l'écran : GTK ne prend pas un clic simulé envoyé à la fenêtre.
  const std::string clic = "xdotool mousemove --window " + std::to_string(xid) + " 40 46 click 3";
  ASSERT_EQ(std::system(clic.c_str()), 0) << clic;
  ASSERT_TRUE(jusqua([&] { return menu.vu; }, 10)) << "pas de menu contextuel";

  EXPECT_EQ(menu.propositions > 0, GetParam().faux) << menu.propositions << " propositions pour " << GetParam().mot;
  EXPECT_EQ(menu.ignorer, GetParam().faux);
  // La première proposition, choisie : le mot est remplacé dans la zone de texte.
  if (GetParam().corrige && menu.premiere) {
    g_action_activate(menu.premiere, nullptr);
    const std::string attendu = GetParam().corrige;
    EXPECT_TRUE(jusqua([&] { return texte(v, "document.getElementById('t').value") == attendu; }, 5))
        << texte(v, "document.getElementById('t').value");
  }
  if (menu.premiere) g_object_unref(menu.premiere);
  gtk_window_destroy(GTK_WINDOW(fenetre));
}

// Un mot juste dans une seule des deux langues n’a pas de correction : les deux dictionnaires
// sont consultés. Les propositions du français viennent d’abord (« recieve » : « receveur »).
INSTANTIATE_TEST_SUITE_P(Mots, Orthographe,
                         ::testing::Values(Cas{"FrancaisFaux", "bonjuor", true, "bonjour"},
                                           Cas{"AnglaisFaux", "recieve", true, nullptr},
                                           Cas{"FrancaisJuste", "fenêtre", false, nullptr},
                                           Cas{"AnglaisJuste", "window", false, nullptr}),
                         [](const auto& i) { return std::string(i.param.nom); });

}  // namespace
