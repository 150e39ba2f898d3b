#include "main_linux/apparence.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "common/apparence.h"

namespace ixo {

namespace {

constexpr const char* nomPortail = "org.freedesktop.portal.Desktop";
constexpr const char* cheminPortail = "/org/freedesktop/portal/desktop";
constexpr const char* interfaceReglages = "org.freedesktop.portal.Settings";
constexpr const char* espaceApparence = "org.freedesktop.appearance";
constexpr const char* schemaInterfaceGnome = "org.gnome.desktop.interface";

// Nos styles sur un bureau sombre : le bandeau passe à un ambre sombre, l’avis se détache
// d’une page sombre ; les widgets de GTK, eux, prennent le thème sombre.
constexpr const char* cssSombre =
    ".ixo-bandeau { background: #2e2816; border-bottom: 1px solid #4f4426; color: #f2e8cc; }"
    ".ixo-avis { background: #1e2745; border: 1px solid rgba(255, 255, 255, 0.16); border-top: 3px solid #05c3dd; }";

GtkCssProvider* styleSombre = nullptr;
bool sombreApplique = false;
// Ce que les réglages de GTK disaient avant nous (settings.ini) : c’est ce qui vaut quand le
// bureau n’a pas de préférence.
bool sombreDeGtk = false;
bool animationsDeGtk = true;

void appliquerSchema(Schema s, const char* source) {
  const bool voulu = sombreVoulu(s, sombreDeGtk);
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", voulu, nullptr);
  GdkDisplay* ecran = gdk_display_get_default();
  if (ecran && voulu != sombreApplique) {
    if (!styleSombre) {
      styleSombre = gtk_css_provider_new();
      gtk_css_provider_load_from_data(styleSombre, cssSombre, -1);
    }
    // Au-dessus des styles clairs de bandeau.cpp et avis.cpp, posés à la priorité de l’application.
    if (voulu)
      gtk_style_context_add_provider_for_display(ecran, GTK_STYLE_PROVIDER(styleSombre),
                                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    else
      gtk_style_context_remove_provider_for_display(ecran, GTK_STYLE_PROVIDER(styleSombre));
  }
  sombreApplique = voulu;
  g_debug("apparence : %s (%s)", voulu ? "sombre" : "claire", source);
}

void appliquerMouvement(bool moins, const char* source) {
  const gboolean animations = animationsVoulues(moins, animationsDeGtk);
  g_object_set(gtk_settings_get_default(), "gtk-enable-animations", animations, nullptr);
  g_debug("mouvement : %s (%s)", moins ? "moins" : "normal", source);
}

// Read rend la valeur dans une ou deux enveloppes selon la version du portail.
GVariant* deballer(GVariant* v) {
  while (v && g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    GVariant* dedans = g_variant_get_variant(v);
    g_variant_unref(v);
    v = dedans;
  }
  return v;
}

void reglagePortail(const char* cle, GVariant* valeur) {
  if (!valeur || !g_variant_is_of_type(valeur, G_VARIANT_TYPE_UINT32)) return;
  const std::uint32_t n = g_variant_get_uint32(valeur);
  if (g_strcmp0(cle, "color-scheme") == 0) appliquerSchema(schemaPortail(n), "portail");
  if (g_strcmp0(cle, "reduced-motion") == 0)
    if (const auto moins = moinsDeMouvementPortail(n)) appliquerMouvement(*moins, "portail");
}

void change_cb(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* p, gpointer) {
  const char* espace = nullptr;
  const char* cle = nullptr;
  GVariant* valeur = nullptr;
  g_variant_get(p, "(&s&sv)", &espace, &cle, &valeur);
  if (g_strcmp0(espace, espaceApparence) == 0) reglagePortail(cle, valeur = deballer(valeur));
  if (valeur) g_variant_unref(valeur);
}

// Là où aucun portail ne répond : les réglages de GNOME, s’ils existent sur cette machine
// (g_settings_new arrête le programme sur un schéma absent).
void gnome_cb(GSettings* reglages, const char* cle, gpointer) {
  if (g_strcmp0(cle, "color-scheme") == 0) {
    g_autofree char* valeur = g_settings_get_string(reglages, "color-scheme");
    appliquerSchema(schemaGnome(valeur), "GNOME");
  }
  if (g_strcmp0(cle, "enable-animations") == 0)
    appliquerMouvement(!g_settings_get_boolean(reglages, "enable-animations"), "GNOME");
}

void suivreGnome() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  g_autoptr(GSettingsSchema) schema = source ? g_settings_schema_source_lookup(source, schemaInterfaceGnome, TRUE) : nullptr;
  if (!schema || !g_settings_schema_has_key(schema, "color-scheme")) {
    g_debug("apparence : ni portail ni réglages de GNOME");
    return;
  }
  // Vivants tout le processus : leurs changements arrivent par ce signal.
  GSettings* reglages = g_settings_new(schemaInterfaceGnome);
  g_signal_connect(reglages, "changed", G_CALLBACK(gnome_cb), nullptr);
  gnome_cb(reglages, "color-scheme", nullptr);
  if (g_settings_schema_has_key(schema, "enable-animations")) gnome_cb(reglages, "enable-animations", nullptr);
}

struct Lecture {
  GDBusConnection* bus;
  const char* cle;
};

void lu_cb(GObject* source, GAsyncResult* resultat, gpointer p) {
  auto* lecture = static_cast<Lecture*>(p);
  GError* erreur = nullptr;
  GVariant* reponse = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), resultat, &erreur);
  const bool schema = g_strcmp0(lecture->cle, "color-scheme") == 0;
  if (reponse) {
    GVariant* valeur = nullptr;
    g_variant_get(reponse, "(v)", &valeur);
    valeur = deballer(valeur);
    reglagePortail(lecture->cle, valeur);
    if (valeur) g_variant_unref(valeur);
    g_variant_unref(reponse);
  } else {
    g_debug("portail des réglages, %s : %s", lecture->cle, erreur->message);
    g_error_free(erreur);
    // Pas de portail (ou pas cette clé) : GNOME répond pour les deux réglages.
    if (schema) suivreGnome();
  }
  delete lecture;
}

void lire(GDBusConnection* bus, const char* cle) {
  g_dbus_connection_call(bus, nomPortail, cheminPortail, interfaceReglages, "Read",
                         g_variant_new("(ss)", espaceApparence, cle), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
                         2000, nullptr, lu_cb, new Lecture{bus, cle});
}

}  // namespace

void suivreApparence() {
  gboolean sombreLu = FALSE, animationsLues = TRUE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &sombreLu, "gtk-enable-animations",
               &animationsLues, nullptr);
  sombreDeGtk = sombreLu;
  animationsDeGtk = animationsLues;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return suivreGnome();
  // L’abonnement d’abord : un changement pendant la lecture n’est pas perdu.
  g_dbus_connection_signal_subscribe(bus, nomPortail, interfaceReglages, "SettingChanged", cheminPortail,
                                     espaceApparence, G_DBUS_SIGNAL_FLAGS_NONE, change_cb, nullptr, nullptr);
  lire(bus, "color-scheme");
  lire(bus, "reduced-motion");
}

}  // namespace ixo
