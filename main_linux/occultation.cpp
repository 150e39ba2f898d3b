#include "main_linux/occultation.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

#include <algorithm>
#include <set>

namespace ixo {

bool entierementCouvert(const Rectangle& r, const std::vector<Rectangle>& dessus) {
  if (r.largeur <= 0 || r.hauteur <= 0) return false;
  // Par bandes : entre deux bords horizontaux consécutifs, les intervalles des rectangles qui
  // traversent la bande doivent couvrir toute la largeur.
  std::set<long> bords{r.y, r.y + r.hauteur};
  for (const auto& d : dessus) {
    if (d.y > r.y && d.y < r.y + r.hauteur) bords.insert(d.y);
    if (d.y + d.hauteur > r.y && d.y + d.hauteur < r.y + r.hauteur) bords.insert(d.y + d.hauteur);
  }
  for (auto it = bords.begin(); std::next(it) != bords.end(); ++it) {
    const long haut = *it, bas = *std::next(it);
    std::vector<std::pair<long, long>> intervalles;
    for (const auto& d : dessus)
      if (d.largeur > 0 && d.hauteur > 0 && d.y <= haut && d.y + d.hauteur >= bas)
        intervalles.emplace_back(d.x, d.x + d.largeur);
    std::sort(intervalles.begin(), intervalles.end());
    long couvertJusqua = r.x;
    for (const auto& [debut, fin] : intervalles) {
      if (debut > couvertJusqua) break;
      couvertJusqua = std::max(couvertJusqua, fin);
    }
    if (couvertJusqua < r.x + r.largeur) return false;
  }
  return true;
}

namespace {

#ifdef GDK_WINDOWING_X11
std::vector<GtkWidget*> vues;  // les vues réalisées dans une fenêtre X
guint recompte = 0;

void montrer(GtkWidget* vue, bool visible) {
  // Démappée, la vue reste allouée à sa taille (rien ne se redispose) : WebKitGTK la tient pour
  // cachée tant qu'elle n'est pas mappée, et la repeint en la retrouvant.
  if (gtk_widget_get_child_visible(vue) == visible) return;
  gtk_widget_set_child_visible(vue, visible);
  g_debug("vue %s", visible ? "découverte" : "entièrement couverte");
}

Window fenetreX(GtkWidget* vue) {
  GtkNative* native = gtk_widget_get_native(vue);
  GdkSurface* surface = native ? gtk_native_get_surface(native) : nullptr;
  return surface && GDK_IS_X11_SURFACE(surface) ? gdk_x11_surface_get_xid(surface) : 0;
}

// Vrai si la fenêtre X est visible à l'écran et entièrement couverte par des fenêtres empilées
// au-dessus d'elle (celles du bureau, cadres du gestionnaire de fenêtres compris).
bool couverte(Display* x, Window w) {
  const Window racine = DefaultRootWindow(x);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(x, w, &a) || a.map_state != IsViewable) return false;
  Rectangle moi{0, 0, a.width, a.height};
  Window enfant = 0;
  int rx = 0, ry = 0;
  if (!XTranslateCoordinates(x, w, racine, 0, 0, &rx, &ry, &enfant)) return false;
  moi.x = rx;
  moi.y = ry;
  // Seule compte la part à l'écran.
  XWindowAttributes ecran{};
  if (!XGetWindowAttributes(x, racine, &ecran)) return false;
  const long gauche = std::max(moi.x, 0L), haut = std::max(moi.y, 0L);
  const long droite = std::min(moi.x + moi.largeur, static_cast<long>(ecran.width));
  const long bas = std::min(moi.y + moi.hauteur, static_cast<long>(ecran.height));
  if (droite <= gauche || bas <= haut) return false;
  moi = {gauche, haut, droite - gauche, bas - haut};
  // La fenêtre de premier niveau qui nous porte : la nôtre, ou le cadre du gestionnaire.
  Window haute = w, parent = 0, *enfants = nullptr;
  unsigned n = 0;
  for (;;) {
    Window r = 0;
    if (!XQueryTree(x, haute, &r, &parent, &enfants, &n)) return false;
    if (enfants) XFree(enfants);
    if (parent == racine || !parent) break;
    haute = parent;
  }
  Window r = 0;
  if (!XQueryTree(x, racine, &r, &parent, &enfants, &n)) return false;
  std::vector<Rectangle> dessus;
  bool auDessus = false;  // l'empilement va du bas vers le haut
  for (unsigned i = 0; i < n; ++i) {
    if (enfants[i] == haute) {
      auDessus = true;
      continue;
    }
    XWindowAttributes d{};
    if (!auDessus || !XGetWindowAttributes(x, enfants[i], &d)) continue;
    if (d.map_state != IsViewable || d.c_class != InputOutput) continue;
    dessus.push_back({d.x, d.y, d.width + 2L * d.border_width, d.height + 2L * d.border_width});
  }
  if (enfants) XFree(enfants);
  return entierementCouvert(moi, dessus);
}

gboolean recompter_cb(gpointer) {
  recompte = 0;
  GdkDisplay* ecran = gdk_display_get_default();
  // Un compositeur dessine chaque fenêtre à part (translucides, ombres, aperçus) : l'empilement
  // ne dit plus ce qui se voit.
  const bool compose = gdk_display_is_composited(ecran);
  Display* x = gdk_x11_display_get_xdisplay(ecran);
  // Une fenêtre partie entre-temps fait une erreur X : on la tait, le compte suivant la verra.
  gdk_x11_display_error_trap_push(ecran);
  for (GtkWidget* vue : vues) {
    const Window w = fenetreX(vue);
    montrer(vue, compose || !w || !couverte(x, w));
  }
  gdk_x11_display_error_trap_pop_ignored(ecran);
  return G_SOURCE_REMOVE;
}

// Les changements de l'empilement arrivent en rafales (une fenêtre qu'on déplace) : un compte
// pour la rafale.
void recompterBientot() {
  if (!recompte) recompte = g_timeout_add(100, recompter_cb, nullptr);
}

gboolean evenementX_cb(GdkX11Display*, gpointer brut, gpointer) {
  switch (static_cast<const XEvent*>(brut)->type) {
    case MapNotify:
    case UnmapNotify:
    case ConfigureNotify:
    case CirculateNotify:
    case ReparentNotify:
    case DestroyNotify:
    case VisibilityNotify:
      recompterBientot();
      break;
    default:
      break;
  }
  return FALSE;  // GDK traite l'événement comme d'habitude
}

void oublier(GtkWidget* vue) { vues.erase(std::remove(vues.begin(), vues.end(), vue), vues.end()); }

void realisee_cb(GtkWidget* vue, gpointer) {
  if (!fenetreX(vue)) return;
  GdkDisplay* ecran = gtk_widget_get_display(vue);
  Display* x = gdk_x11_display_get_xdisplay(ecran);
  // Chaque fenêtre du bureau qui paraît, part, bouge ou change de rang : on l'ajoute à ce que
  // GDK écoute déjà de la racine.
  const Window racine = DefaultRootWindow(x);
  XWindowAttributes a{};
  if (XGetWindowAttributes(x, racine, &a) && !(a.your_event_mask & SubstructureNotifyMask))
    XSelectInput(x, racine, a.your_event_mask | SubstructureNotifyMask);
  if (!g_object_get_data(G_OBJECT(ecran), "ixo-occultation")) {
    g_signal_connect(ecran, "xevent", G_CALLBACK(evenementX_cb), nullptr);
    g_object_set_data(G_OBJECT(ecran), "ixo-occultation", GINT_TO_POINTER(1));
  }
  oublier(vue);
  vues.push_back(vue);
  recompterBientot();
}

void derealisee_cb(GtkWidget* vue, gpointer) {
  oublier(vue);
  montrer(vue, true);  // une vue qui change de fenêtre ne reste pas cachée
}

void detruite_cb(gpointer, GObject* vue) { oublier(reinterpret_cast<GtkWidget*>(vue)); }
#endif

}  // namespace

void suivreOccultation(WebKitWebView* v) {
#ifdef GDK_WINDOWING_X11
  if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) return;
  g_signal_connect(v, "realize", G_CALLBACK(realisee_cb), nullptr);
  g_signal_connect(v, "unrealize", G_CALLBACK(derealisee_cb), nullptr);
  g_object_weak_ref(G_OBJECT(v), detruite_cb, nullptr);
#else
  (void)v;
#endif
}

bool vueOccultee(WebKitWebView* v) { return !gtk_widget_get_child_visible(GTK_WIDGET(v)); }

}  // namespace ixo
