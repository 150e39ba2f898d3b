/*
 * Drives a real WebKitGTK view from tests that run on a single thread. Asynchronous WebKit calls
 * are made to look synchronous: each starts the operation, then turns the GLib main loop through
 * tourner until its callback sets a flag or the time runs out. Scripts flow to the page through
 * executer or evalJS, and the page's messages come back through messageRecu, which stores them
 * with their tokens set apart. initialiser must run before the first Vue is built, since it sets
 * the environment and opens the display.
 */
#include "tests/page/banc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/pont.h"
#include "tests/ecran_prive.h"
#include "ressources/ixo_banc.h"

// Après le reste : Xlib définit des macros (None…) qui gêneraient les en-têtes d'avant.
#include <gdk/x11/gdkx.h>

namespace banc {

void initialiser() {
  // Le bac à sable de WebKit (bubblewrap) a besoin d'espaces de noms utilisateur, que les
  // conteneurs où tourne la CI refusent souvent, surtout en root : le processus web ne
  // démarrerait pas. Ce processus de test ne charge que nos propres pages ; le programme,
  // lui, garde le bac à sable.
  setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
  // Ni bus d'accessibilité ni bus de session sous Xvfb : autant ne pas les chercher.
  setenv("GTK_A11Y", "none", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  // L'écran partagé par les tests refuse parfois une connexion quand beaucoup s'ouvrent à la
  // fois : quelques essais avant de conclure qu'il n'y en a pas.
  if (gtk_init_check()) return;
  // At most thirty tries 100 ms apart, so about three seconds. A display that opens is made the
  // default, which ends the loop; without one, g_error below aborts the process.
  for (int essai = 0; essai < 30 && !gdk_display_get_default(); ++essai) {
    g_usleep(100 * 1000);
    if (GdkDisplay* ecran = gdk_display_open(nullptr))
      gdk_display_manager_set_default_display(gdk_display_manager_get(), ecran);
  }
  if (!gdk_display_get_default()) g_error("aucun écran : %s", g_getenv("DISPLAY") ? g_getenv("DISPLAY") : "DISPLAY absent");
}

bool ecranPrive() { return essais::ecranPrive(); }

// Turns the main loop until fini is true, and returns false on timeout. The condition is tested
// first, so one already met succeeds even with no time left. The iteration does not block: the
// pause of one millisecond applies only when nothing was pending. The deadline is checked between
// iterations, so a slow callback can overrun it.
bool tourner(const std::function<bool()>& fini, double secondes) {
  const gint64 echeance = g_get_monotonic_time() + static_cast<gint64>(secondes * G_USEC_PER_SEC);
  while (!fini()) {
    if (g_get_monotonic_time() > echeance) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

// These settings belong to the whole process and last until the next call, so a test that changes
// them affects the views of those that follow.
void apparence(bool sombre, bool moinsDeMouvement) {
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", sombre, "gtk-enable-animations",
               !moinsDeMouvement, nullptr);
}

Vue::Vue() {
  contenu_ = webkit_user_content_manager_new();
  // The view over the source may lack a final NUL, hence the std::string copy. The manager keeps
  // its own reference to the script, so ours is released at once.
  const auto ajouter = [&](std::string_view source, WebKitUserContentInjectedFrames cadres) {
    WebKitUserScript* s = webkit_user_script_new(std::string(source).c_str(), cadres,
                                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contenu_, s);
    webkit_user_script_unref(s);
  };
  ajouter(ixo::ressources::horloge, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
  ajouter(ixo::scriptPont(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
  // Connected before the handler is registered, so that no message can arrive with nobody
  // listening.
  g_signal_connect(contenu_, "script-message-received::ixo", G_CALLBACK(messageRecu), this);
  webkit_user_content_manager_register_script_message_handler(contenu_, "ixo", nullptr);

  // The manager can only be given when the view is constructed, so it must already exist here.
  vue_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", contenu_, nullptr));
  fenetre_ = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(fenetre_), 1100, 760);
  gtk_window_set_child(GTK_WINDOW(fenetre_), GTK_WIDGET(vue_));
  gtk_window_present(GTK_WINDOW(fenetre_));
}

Vue::~Vue() {
  // The signal carries this as its data: it is cut first, so that nothing reaches a half-destroyed
  // object while the window and its view go away.
  g_signal_handlers_disconnect_by_data(contenu_, this);
  gtk_window_destroy(GTK_WINDOW(fenetre_));
  g_object_unref(contenu_);
}

void Vue::messageRecu(WebKitUserContentManager*, JSCValue* valeur, gpointer moi) {
  auto* v = static_cast<Vue*>(moi);
  std::string corps;
  if (jsc_value_is_string(valeur)) {
    char* s = jsc_value_to_string(valeur);
    corps = s;
    g_free(s);
  }
  // Le pont écrit ses jetons en dernier : ,"jeton":"…" puis ,"accueil":"…" s'il y en a un.
  std::string sans = corps;
  Jetons j;
  // The tokens are peeled off from the end, so accueil comes before jeton.
  // {"a":1,"jeton":"J","accueil":"A"} first yields A and leaves {"a":1,"jeton":"J"}, then yields J
  // and leaves {"a":1}. Putting the brace back is what lets the second pass find its ending.
  for (auto [cle, champ] : {std::pair{std::string(",\"accueil\":\""), &j.accueil}, std::pair{std::string(",\"jeton\":\""), &j.pont}}) {
    const size_t i = sans.rfind(cle);
    // The search starts from the end, and the body must finish with a quote and a brace; otherwise
    // the field stays empty and the text is left as it is.
    if (i == std::string::npos || sans.size() < 2 || sans.compare(sans.size() - 2, 2, "\"}") != 0) continue;
    *champ = sans.substr(i + cle.size(), sans.size() - 2 - i - cle.size());
    sans = sans.substr(0, i) + "}";
  }
  // messages and jetons grow together, so the same index designates the same message. A value that
  // is not a string is stored as an empty body. recevoir, by contrast, receives the body with its
  // tokens.
  v->messages.push_back(sans);
  v->jetons.push_back(j);
  if (v->recevoir) v->recevoir(corps);
}

// User scripts take effect on later loads, so this has to be called before charger.
void Vue::ajouterScriptFin(const std::string& source, bool tousLesCadres) {
  WebKitUserScript* s = webkit_user_script_new(
      source.c_str(), tousLesCadres ? WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES : WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
  webkit_user_content_manager_add_script(contenu_, s);
  webkit_user_script_unref(s);
}

void Vue::ajouterScriptDebut(const std::string& source) {
  WebKitUserScript* s = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(contenu_, s);
  webkit_user_script_unref(s);
}

bool Vue::charger(const std::string& html) {
  bool fini = false;
  // Connected before loading starts, so the end cannot be missed. The handler writes to a local
  // variable: it must be disconnected before returning, after a timeout too.
  const gulong id = g_signal_connect(vue_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer f) {
                                       if (e == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(f) = true;
                                     }),
                                     &fini);
  webkit_web_view_load_html(vue_, html.c_str(), nullptr);
  const bool ok = tourner([&] { return fini; }, 10);
  g_signal_handler_disconnect(vue_, id);
  return ok;
}

namespace {

struct Appel {
  bool fini = false;
  std::string json;
  std::string erreur;
};

}  // namespace

// Runs corps as the body of an asynchronous function: it may use await and needs a return to give
// a value. A failure is added to the test without stopping it, and null is returned, which a
// script can also return itself.
nlohmann::json Vue::executer(const std::string& corps) {
  // L'état vit jusqu'au rappel, même si le test a abandonné l'attente.
  auto appel = std::make_shared<Appel>();
  GCancellable* annuler = g_cancellable_new();
  webkit_web_view_call_async_javascript_function(
      vue_, corps.c_str(), -1, nullptr, nullptr, nullptr, annuler,
      +[](GObject* o, GAsyncResult* r, gpointer d) {
        // Takes back the heap-allocated shared_ptr passed as data; it is freed when the callback
        // ends, whichever branch is taken.
        std::unique_ptr<std::shared_ptr<Appel>> a(static_cast<std::shared_ptr<Appel>*>(d));
        GError* e = nullptr;
        JSCValue* v = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(o), r, &e);
        if (e) {
          (*a)->erreur = e->message;
          g_error_free(e);
        } else {
          // undefined has no JSON form; it becomes null so that the final parse always receives
          // valid text.
          char* s = jsc_value_is_undefined(v) ? nullptr : jsc_value_to_json(v, 0);
          (*a)->json = s ? s : "null";
          g_free(s);
          g_object_unref(v);
        }
        (*a)->fini = true;
      },
      new std::shared_ptr<Appel>(appel));
  if (!tourner([&] { return appel->fini; })) {
    // Cancelling makes the callback come soon, and up to one second is allowed for it. The timeout
    // message then replaces the cancellation error.
    g_cancellable_cancel(annuler);
    tourner([&] { return appel->fini; }, 1);
    appel->erreur = "pas de réponse de la page";
  }
  g_object_unref(annuler);
  if (!appel->erreur.empty()) {
    ADD_FAILURE() << "script : " << appel->erreur << "\n" << corps;
    return nullptr;
  }
  return nlohmann::json::parse(appel->json);
}

// condition is an expression, not a statement, since it is placed inside a return. It is evaluated
// at least once, even with zero seconds. A condition that throws counts as false and adds a test
// failure at every round.
bool Vue::attendre(const std::string& condition, double secondes) {
  const gint64 echeance = g_get_monotonic_time() + static_cast<gint64>(secondes * G_USEC_PER_SEC);
  for (;;) {
    if (executer("return !!(" + condition + ");") == true) return true;
    if (g_get_monotonic_time() > echeance) return false;
    // Laisser la page et le natif avancer un peu avant de redemander.
    const gint64 reprise = g_get_monotonic_time() + 10 * 1000;
    tourner([&] { return g_get_monotonic_time() > reprise; });
  }
}

void Vue::evaluer(const std::string& script) {
  webkit_web_view_evaluate_javascript(vue_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void Vue::evalJS(const std::string& script) {
  // While retenir is set, scripts pile up instead of reaching the page, which lets a test hold
  // back the native side's answers.
  if (retenir) {
    retenus_.push_back(script);
  } else {
    evaluer(script);
  }
}

void Vue::relacher() {
  // Lowered first, so later scripts go straight through; those held back are then sent in their
  // order of arrival.
  retenir = false;
  for (const auto& s : retenus_) evaluer(s);
  retenus_.clear();
}

bool Vue::poser() {
  // Waits for the fonts, then for the animations in progress. Endless ones are left out, because
  // their finished promise would never resolve.
  return executer(R"(
    await document.fonts.ready;
    await Promise.all(document.getAnimations().filter(a => a.effect.getTiming().iterations !== Infinity)
                                              .map(a => a.finished));
    return true;)") == true;
}

bool Vue::capturerPosee(const std::string& chemin) {
  // The second callback runs in the frame after the first, so the settled state has had a frame to
  // be drawn before the capture.
  const char* image = "await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))); return true;";
  return poser() && executer(image) == true && capturer(chemin);
}

bool Vue::capturer(const std::string& chemin) {
  struct Capture {
    bool fini = false;
    GdkTexture* image = nullptr;
    // The image belongs to the shared state: if it arrives after the wait was abandoned, it is
    // still released with the last reference.
    ~Capture() {
      if (image) g_object_unref(image);
    }
  };
  auto capture = std::make_shared<Capture>();
  webkit_web_view_get_snapshot(
      vue_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      +[](GObject* o, GAsyncResult* r, gpointer d) {
        std::unique_ptr<std::shared_ptr<Capture>> c(static_cast<std::shared_ptr<Capture>*>(d));
        (*c)->image = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(o), r, nullptr);
        (*c)->fini = true;
      },
      new std::shared_ptr<Capture>(capture));
  if (!tourner([&] { return capture->fini; }, 10) || !capture->image) return false;
  return gdk_texture_save_to_png(capture->image, chemin.c_str());
}

bool Vue::touches(const std::vector<std::string>& noms) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(fenetre_));
  if (!surface || !GDK_IS_X11_SURFACE(surface)) return false;
  // The keys go to whichever window has the focus, so it is given to ours first and xdotool waits
  // until that is done.
  std::string commande = "xdotool windowfocus --sync " + std::to_string(gdk_x11_surface_get_xid(surface)) + " key --delay 80";
  for (const auto& n : noms) commande += " " + n;
  const bool ok = std::system(commande.c_str()) == 0;
  // Laisser la vue et la page recevoir les touches.
  const gint64 reprise = g_get_monotonic_time() + 150 * 1000;
  // std::system blocks this thread, so GTK handles no events while xdotool runs; these 150 ms of
  // main loop deliver them.
  tourner([&] { return g_get_monotonic_time() > reprise; });
  return ok;
}

}  // namespace banc
