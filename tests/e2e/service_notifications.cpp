// Tient le rôle du service de notifications du bureau (org.freedesktop.Notifications, celui
// que GIO prend quand org.gtk.Notifications n'a pas de propriétaire) sur un bus de session
// privé. Chaque notification, fermeture et compte du lanceur (LauncherEntry) est noté dans
// le journal, une ligne par évènement ; une ligne « clic N » lue sur l'entrée renvoie un clic
// sur la notification N à l'application qui l'a montrée.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// GIO checks incoming calls against this description before appel runs, so appel can unpack
// arguments by fixed position and type. Its replies must match the "out" types too: "(^as)",
// "(ssss)" and "(u)" follow the declarations here.
constexpr const char* interfaceXml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

const char* journal = nullptr;
// Set by busAcquis, because entree is driven by standard input and gets no bus from its caller.
GDBusConnection* connexion = nullptr;
// Last number handed out. It is incremented before use, so the first notification is 1 and 0 stays
// free to mean "replaces nothing" in Notify.
guint32 dernier = 0;
std::map<guint32, std::string> expediteurs;  // notification -> nom unique de l'application

// Opens and closes the journal for each line, so a process reading it sees the event as soon as
// this returns.
void noter(const std::string& ligne) {
  if (FILE* f = std::fopen(journal, "a")) {
    std::fprintf(f, "%s\n", ligne.c_str());
    std::fclose(f);
  }
}

// Each branch answers the invocation exactly once; a path without a reply would leave the caller
// waiting until its timeout.
void appel(GDBusConnection* bus, const char* expediteur, const char*, const char*, const char* methode,
           GVariant* parametres, GDBusMethodInvocation* invocation, gpointer) {
  if (g_strcmp0(methode, "GetCapabilities") == 0) {
    const char* capacites[] = {"actions", "body", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capacites));
  } else if (g_strcmp0(methode, "GetServerInformation") == 0) {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "remplacant", "ixo", "1", "1.2"));
  } else if (g_strcmp0(methode, "Notify") == 0) {
    const char *appli, *icone, *titre, *corps;
    guint32 remplace;
    // The "&s" strings point into parametres and must not be freed. Arguments 5 to 7 are not read.
    g_variant_get_child(parametres, 0, "&s", &appli);
    g_variant_get_child(parametres, 1, "u", &remplace);
    g_variant_get_child(parametres, 2, "&s", &icone);
    g_variant_get_child(parametres, 3, "&s", &titre);
    g_variant_get_child(parametres, 4, "&s", &corps);
    // A non-zero remplace keeps its number and leaves dernier alone: calls with 0, 0, then 1
    // return 1, 2 and 1, and the next 0 gives 3.
    const guint32 numero = remplace ? remplace : ++dernier;
    // A replacement also overwrites the sender, so a later click goes to the application that last
    // showed this number.
    expediteurs[numero] = expediteur;
    // Written before the reply, so once the application has its number the line is already in the
    // journal.
    noter("notification " + std::to_string(numero) + " remplace=" + std::to_string(remplace) + "\t" + titre + "\t" +
          corps);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", numero));
  } else if (g_strcmp0(methode, "CloseNotification") == 0) {
    guint32 numero;
    g_variant_get(parametres, "(u)", &numero);
    noter("fermee " + std::to_string(numero));
    // Addressed to the caller alone, and sent before the method reply on the same connection.
    g_dbus_connection_emit_signal(bus, expediteur, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                  "NotificationClosed", g_variant_new("(uu)", numero, 3u), nullptr);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", methode);
  }
}

void compte(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parametres, gpointer) {
  const char* application = nullptr;
  g_autoptr(GVariant) proprietes = nullptr;
  g_variant_get(parametres, "(&s@a{sv})", &application, &proprietes);
  // These defaults survive when a key is absent or has another type. An empty dictionary gives "-1
  // cache"; count 3 with count-visible true gives "3 visible".
  gint64 n = -1;
  gboolean visible = FALSE;
  g_variant_lookup(proprietes, "count", "x", &n);
  g_variant_lookup(proprietes, "count-visible", "b", &visible);
  noter(std::string("compte ") + application + " " + std::to_string(n) + (visible ? " visible" : " cache"));
}

gboolean entree(GIOChannel* canal, GIOCondition, gpointer) {
  g_autofree char* ligne = nullptr;
  // End of input or a read error ends the process with code 0, so closing the pipe is how to stop
  // the service.
  if (g_io_channel_read_line(canal, &ligne, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) std::exit(0);
  guint32 numero = 0;
  // Testing count first matters: operator[] on an unknown number would insert an empty recipient.
  // Lines that don't match are ignored.
  if (std::sscanf(ligne, "clic %u", &numero) == 1 && expediteurs.count(numero)) {
    // Comme un serveur réel : l'action par défaut, puis la bulle se ferme.
    g_dbus_connection_emit_signal(connexion, expediteurs[numero].c_str(), "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "ActionInvoked",
                                  g_variant_new("(us)", numero, "default"), nullptr);
    g_dbus_connection_emit_signal(connexion, expediteurs[numero].c_str(), "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "NotificationClosed",
                                  g_variant_new("(uu)", numero, 2u), nullptr);
    noter("clic " + std::to_string(numero));
  }
  // Keeps the watch installed; otherwise only the first line would be handled.
  return G_SOURCE_CONTINUE;
}

// GIO calls this before requesting the name, so the object is already exported when clients can
// find the service by name.
void busAcquis(GDBusConnection* bus, const char*, gpointer) {
  connexion = bus;
  static const GDBusInterfaceVTable table = {appel, nullptr, nullptr, {}};
  g_autoptr(GDBusNodeInfo) noeud = g_dbus_node_info_new_for_xml(interfaceXml, nullptr);
  g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", noeud->interfaces[0], &table, nullptr,
                                    nullptr, nullptr);
  // The null sender and path accept Update from any application on any object path.
  g_dbus_connection_signal_subscribe(bus, nullptr, "com.canonical.Unity.LauncherEntry", "Update", nullptr, nullptr,
                                     G_DBUS_SIGNAL_FLAGS_NONE, compte, nullptr, nullptr);
}

void nomAcquis(GDBusConnection*, const char*, gpointer) {
  std::printf("pret\n");
  // Standard output is buffered when it is a pipe; without the flush, a parent waiting for the
  // line could block.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  journal = argv[1];
  GIOChannel* canal = g_io_channel_unix_new(0);
  // G_IO_HUP also wakes entree when the other end closes without sending anything.
  g_io_add_watch(canal, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), entree, nullptr);
  // The last callback runs when there is no bus or the name is already taken, giving exit code 3
  // instead of a service that receives nothing.
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE, busAcquis,
                 nomAcquis, [](GDBusConnection*, const char*, gpointer) { std::exit(3); }, nullptr, nullptr);
  g_autoptr(GMainLoop) boucle = g_main_loop_new(nullptr, FALSE);
  // Nothing quits this loop: the process leaves through std::exit, in entree or in the lost-name
  // callback.
  g_main_loop_run(boucle);
  return 0;
}
