// La garde du pont dans un vrai WebKitGTK : les méthodes de la page d'accueil ne valent que
// sur le document d'accueil lui-même, quel que soit l'état de surAccueil.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/config.h"
#include "common/dossiers.h"
#include "main_linux/etat.h"
#include "main_linux/fenetres.h"
#include "main_linux/messages.h"

namespace {

namespace fs = std::filesystem;

// Fait tourner la boucle principale jusqu'à la condition ; 20 s au plus, pour ne jamais pendre.
bool jusqua(const std::function<bool()>& condition) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    g_main_context_iteration(nullptr, FALSE);
    if (!g_main_context_pending(nullptr)) g_usleep(2000);
  }
  return true;
}

// Après les écritures de réglages demandées jusqu'ici.
std::string lire(const fs::path& p) {
  ixo::attendreEcritures();
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

bool charge = false;
void charge_cb(WebKitWebView*, WebKitLoadEvent e, gpointer) {
  if (e == WEBKIT_LOAD_FINISHED) charge = true;
}

void executer(const char* script) {
  webkit_web_view_evaluate_javascript(ixo::vue, script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST(GardePont, MethodesDAccueilRefuseesHorsDuDocumentDAccueil) {
  if (!g_getenv("DISPLAY") && !g_getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "pas d'écran";
  const fs::path dossier = fs::temp_directory_path() / ("ixo-garde-" + std::to_string(::getpid()));
  ixo::attendreEcritures();
  fs::remove_all(dossier);
  fs::create_directories(dossier / "ixo");
  setenv("XDG_CONFIG_HOME", dossier.c_str(), 1);
  ixo::choisirConvention(ixo::Convention::linux);
  const fs::path fichier = dossier / "ixo" / "config.json";
  const std::string depart = "{\"last\": \"a\", \"recents\": [\"a\", \"b\"]}";
  std::ofstream(fichier) << depart;
  ixo::chargerConfig();

  ASSERT_TRUE(gtk_init_check());
  ixo::fenetre = GTK_WINDOW(gtk_window_new());
  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  ixo::connecterPont(ucm);
  ixo::vue = ixo::nouvelleVuePrincipale(webkit_network_session_new_ephemeral(), ucm, webkit_settings_new());
  g_signal_connect(ixo::vue, "load-changed", G_CALLBACK(charge_cb), nullptr);
  gtk_window_set_child(ixo::fenetre, GTK_WIDGET(ixo::vue));
  gtk_window_present(ixo::fenetre);
  // Un cadre intérieur de l'accueil poste lui-même au gestionnaire, sans le pont : il n'a
  // ni son secret ni le jeton de l'accueil.
  ixo::htmlAccueil =
      "<!doctype html><title>ixo</title><p>accueil</p><iframe src=\"data:text/html,<script>"
      "window.webkit.messageHandlers.ixo.postMessage(JSON.stringify({id:9,method:'oublier',params:['b']}));"
      "window.webkit.messageHandlers.ixo.postMessage(JSON.stringify({id:10,method:'changer',params:[]}));"
      "</script>\"></iframe>";

  // Une page d'instance alors que surAccueil est vrai (retour arrière, par exemple) : ses
  // « oublier » ne comptent pas. « changer », toujours permis, passe après lui dans l'ordre.
  // L'instance acme ouverte (seul son document reçoit le secret du pont), puis « Changer
  // d’instance » et un retour à sa page par l'historique : la vue reste sur l'accueil.
  ixo::etatPrincipal().naviguer("acme", "https://acme.ixo.example/");
  ixo::etatPrincipal().afficherAccueil();
  charge = false;
  webkit_web_view_load_html(ixo::vue, "<!doctype html><p>instance</p>", "https://acme.ixo.example/");
  ASSERT_TRUE(jusqua([] { return charge; }));
  EXPECT_EQ(ixo::etatPrincipal().document(), "https://acme.ixo.example/");
  charge = false;
  executer("ixoOublier('a'); ixoChanger();");
  ASSERT_TRUE(jusqua([] { return charge && ixo::etatPrincipal().document() == "about:blank"; }));
  EXPECT_EQ(lire(fichier), depart);

  // Sur le document d'accueil, sans le jeton de cet accueil : rien. Avec, le même « oublier »
  // est servi et le fichier réécrit ; celui du cadre intérieur ne l'a pas été.
  const std::string jeton = ixo::etatPrincipal().jetonAccueil();
  ASSERT_EQ(jeton.size(), 32u);
  executer("ixoOublier('a'); ixoOublier('a', 'un-jeton-devine');");
  bool servi = false;
  const std::string script = "return (await ixoOublier('a', '" + jeton + "')).recents.join(',');";
  webkit_web_view_call_async_javascript_function(
      ixo::vue, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* v, GAsyncResult* r, gpointer d) {
        g_autoptr(JSCValue) valeur = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(v), r, nullptr);
        g_autofree char* texte = valeur ? jsc_value_to_string(valeur) : nullptr;
        EXPECT_STREQ(texte, "b");
        *static_cast<bool*>(d) = true;
      },
      &servi);
  ASSERT_TRUE(jusqua([&] { return servi; }));
  EXPECT_EQ(ixo::lireConfig().recentes, (std::vector<std::string>{"b"}));
  EXPECT_EQ(lire(fichier), ixo::encoderConfig(ixo::lireConfig()));
  // Le « changer » du cadre n'a pas rechargé l'accueil : même jeton, même document.
  EXPECT_EQ(ixo::etatPrincipal().jetonAccueil(), jeton);
  ixo::attendreEcritures();
  fs::remove_all(dossier);
}

}  // namespace
