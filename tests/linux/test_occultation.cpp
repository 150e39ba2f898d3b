// Une fenêtre entièrement couverte par d'autres : la page s'y sait cachée, comme dans une
// fenêtre réduite ; un pixel découvert, et elle est de nouveau visible. Dans un vrai WebKitGTK
// sous l'écran X des tests, les fenêtres qui couvrent venant d'une autre connexion, comme
// celles d'une autre application, sur un écran à lui (ses fenêtres ne couvrent celles de personne,
// et celles des autres tests ne couvrent pas la sienne). Puis le compte lui-même, en table.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gdk/x11/gdkx.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "main_linux/occultation.h"

namespace {

using ixo::Rectangle;

bool jusqua(const std::function<bool()>& condition) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    g_main_context_iteration(nullptr, FALSE);
    if (!g_main_context_pending(nullptr)) g_usleep(2000);
  }
  return true;
}

// Un Xvfb pour ce processus, arrêté avec lui ; DISPLAY le nomme avant que GTK s'ouvre. Il choisit
// lui-même un numéro libre (-displayfd) : deux tests lancés ensemble n'en prennent pas le même.
bool ecranAMoi() {
  static const bool pret = [] {
    const char* argv[] = {"Xvfb", "-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", nullptr};
    GPid pid = 0;
    int sortie = -1;
    if (!g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr,
                                  static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                                  nullptr, &pid, nullptr, &sortie, nullptr, nullptr))
      return false;
    static GPid serveur = pid;
    std::atexit([] { kill(serveur, SIGTERM); });
    std::string numero;
    char c = 0;
    while (read(sortie, &c, 1) == 1 && c != '\n') numero += c;
    close(sortie);
    if (numero.empty()) return false;
    setenv("DISPLAY", (":" + numero).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    return true;
  }();
  return pret;
}

// Ce que la page dit d'elle-même.
std::string visibilite(WebKitWebView* v) {
  struct Retour {
    std::string etat;
    bool fini = false;
  } retour;
  webkit_web_view_evaluate_javascript(
      v, "document.visibilityState", -1, nullptr, nullptr, nullptr,
      [](GObject* o, GAsyncResult* r, gpointer d) {
        auto* retour = static_cast<Retour*>(d);
        g_autoptr(JSCValue) valeur = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(o), r, nullptr);
        g_autofree char* texte = valeur && jsc_value_is_string(valeur) ? jsc_value_to_string(valeur) : nullptr;
        retour->etat = texte ? texte : "?";
        retour->fini = true;
      },
      &retour);
  if (!jusqua([&] { return retour.fini; })) return "sans réponse";
  return retour.etat;
}

// Une fenêtre d'une autre application, au-dessus de tout (sans gestionnaire de fenêtres dans
// l'écran des tests, elle se place d'elle-même où on la pose).
class Couvercle {
 public:
  Couvercle(Display* x, const Rectangle& r) : x_(x) {
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(x, DefaultScreen(x));
    w_ = XCreateWindow(x, DefaultRootWindow(x), static_cast<int>(r.x), static_cast<int>(r.y),
                       static_cast<unsigned>(r.largeur), static_cast<unsigned>(r.hauteur), 0, CopyFromParent,
                       InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(x, w_);
    XFlush(x);
  }
  ~Couvercle() {
    XDestroyWindow(x_, w_);
    XFlush(x_);
  }
  Couvercle(const Couvercle&) = delete;
  Couvercle& operator=(const Couvercle&) = delete;

 private:
  Display* x_;
  Window w_;
};

// Les fenêtres qui couvrent, en écarts au rectangle de la fenêtre GTK : gauche, haut, et ce
// qui s'ajoute à sa largeur et à sa hauteur.
struct Ecart {
  long gauche, haut, plusLarge, plusHaut;
};

struct Cas {
  const char* nom;
  std::vector<Ecart> couvercles;
  bool cachee;
};

std::ostream& operator<<(std::ostream& o, const Cas& c) { return o << c.nom; }

class Occultation : public ::testing::TestWithParam<Cas> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ecranAMoi()) << "Xvfb introuvable ou qui ne démarre pas";
    ASSERT_TRUE(gtk_init_check());
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) GTEST_SKIP() << "écran qui n'est pas X11";
    x_ = XOpenDisplay(nullptr);
    ASSERT_NE(x_, nullptr);
    fenetre_ = GTK_WINDOW(gtk_window_new());
    gtk_window_set_default_size(fenetre_, 640, 480);
    vue_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    ixo::suivreOccultation(vue_);
    g_signal_connect(vue_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer d) {
                       if (e == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(d) = true;
                     }),
                     &charge_);
    gtk_window_set_child(fenetre_, GTK_WIDGET(vue_));
    gtk_window_present(fenetre_);
    webkit_web_view_load_html(vue_, "<!doctype html><p>page</p>", nullptr);
    ASSERT_TRUE(jusqua([&] { return charge_ && gtk_widget_get_mapped(GTK_WIDGET(vue_)); }));
    ASSERT_EQ(visibilite(vue_), "visible");
    // Où la fenêtre est à l'écran, vu par une autre application.
    const Window w = gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(fenetre_)));
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(x_, w, &a));
    int gx = 0, gy = 0;
    Window enfant = 0;
    ASSERT_TRUE(XTranslateCoordinates(x_, w, DefaultRootWindow(x_), 0, 0, &gx, &gy, &enfant));
    fenetreX_ = {gx, gy, a.width, a.height};
  }
  void TearDown() override {
    if (fenetre_) gtk_window_destroy(fenetre_);
    if (x_) XCloseDisplay(x_);
  }
  bool attendre(bool cachee) {
    return jusqua([&] { return ixo::vueOccultee(vue_) == cachee; }) &&
           jusqua([&] { return visibilite(vue_) == (cachee ? "hidden" : "visible"); });
  }
  Rectangle place(const Ecart& e) const {
    return {fenetreX_.x + e.gauche, fenetreX_.y + e.haut, fenetreX_.largeur + e.plusLarge,
            fenetreX_.hauteur + e.plusHaut};
  }

  Display* x_ = nullptr;
  Rectangle fenetreX_;
  GtkWindow* fenetre_ = nullptr;
  WebKitWebView* vue_ = nullptr;
  bool charge_ = false;
};

// Chaque état s'atteint depuis l'autre : l'attente est celle d'un changement, jamais d'un
// silence.
TEST_P(Occultation, LaPageSeSaitCacheeSeulementSousDesFenetresQuiLaCouvrentToute) {
  const Cas& c = GetParam();
  std::unique_ptr<Couvercle> tout;
  if (!c.cachee) {
    tout = std::make_unique<Couvercle>(x_, place({-10, -10, 20, 20}));
    ASSERT_TRUE(attendre(true)) << "couverte toute, la page se croit " << visibilite(vue_);
  }
  std::vector<std::unique_ptr<Couvercle>> couvercles;
  for (const Ecart& e : c.couvercles) couvercles.push_back(std::make_unique<Couvercle>(x_, place(e)));
  tout.reset();
  EXPECT_TRUE(attendre(c.cachee)) << "la page se croit " << visibilite(vue_);
  // Les fenêtres parties, la page est visible, la vue de nouveau à l'écran.
  couvercles.clear();
  EXPECT_TRUE(attendre(false)) << "découverte, la page se croit " << visibilite(vue_);
  EXPECT_TRUE(gtk_widget_get_mapped(GTK_WIDGET(vue_)));
}

INSTANTIATE_TEST_SUITE_P(
    Couvercles, Occultation,
    ::testing::Values(Cas{"plusGrandeQueLaFenetre", {{-50, -50, 100, 100}}, true},
                      Cas{"justeLaFenetre", {{0, 0, 0, 0}}, true},
                      Cas{"deuxMoitiesEnsemble", {{0, 0, -320, 0}, {320, 0, -320, 0}}, true},
                      Cas{"unPixelDecouvertADroite", {{0, 0, -1, 0}}, false},
                      Cas{"unPixelDecouvertEnBas", {{0, 0, 0, -1}}, false},
                      Cas{"deuxMoitiesEcartees", {{0, 0, -321, 0}, {320, 0, -320, 0}}, false},
                      Cas{"unCoin", {{100, 100, -440, -280}}, false}),
    [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });

// Le compte, pixel près : ce que le serveur X ne dirait pas de lui-même.
struct CasCompte {
  const char* nom;
  std::vector<Rectangle> dessus;
  bool couvert;
};

std::ostream& operator<<(std::ostream& o, const CasCompte& c) { return o << c.nom; }

class Compte : public ::testing::TestWithParam<CasCompte> {};

TEST_P(Compte, EntierementCouvert) {
  const Rectangle fenetre{100, 50, 400, 300};  // de 100 à 499, de 50 à 349
  EXPECT_EQ(ixo::entierementCouvert(fenetre, GetParam().dessus), GetParam().couvert);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, Compte,
    ::testing::Values(CasCompte{"rien", {}, false}, CasCompte{"exactement", {{100, 50, 400, 300}}, true},
                      CasCompte{"ecranEntier", {{0, 0, 1600, 1000}}, true},
                      CasCompte{"derniereColonneLibre", {{100, 50, 399, 300}}, false},
                      CasCompte{"premiereLigneLibre", {{100, 51, 400, 299}}, false},
                      CasCompte{"quatreQuarts",
                                {{100, 50, 200, 150}, {300, 50, 200, 150}, {100, 200, 200, 150}, {300, 200, 200, 150}},
                                true},
                      CasCompte{"quatreQuartsSaufUnPixelAuCentre",
                                {{100, 50, 200, 150}, {301, 50, 199, 150}, {100, 200, 200, 150}, {300, 200, 200, 150}},
                                false},
                      CasCompte{"chevauchements", {{0, 0, 350, 400}, {300, 0, 300, 200}, {340, 150, 500, 500}}, true},
                      CasCompte{"troueAuMilieu",
                                {{100, 50, 400, 100}, {100, 250, 400, 100}, {100, 150, 150, 100}, {251, 150, 249, 100}},
                                false},
                      CasCompte{"voisinsQuiNeTouchentPas", {{0, 0, 100, 1000}, {500, 0, 100, 1000}}, false},
                      CasCompte{"videNeCouvreRien", {{100, 50, 0, 300}, {100, 50, 400, 0}}, false}),
    [](const ::testing::TestParamInfo<CasCompte>& i) { return std::string(i.param.nom); });

TEST(Compte, UnRectangleVideNEstJamaisCouvert) {
  EXPECT_FALSE(ixo::entierementCouvert({10, 10, 0, 5}, {{0, 0, 100, 100}}));
}

}  // namespace
