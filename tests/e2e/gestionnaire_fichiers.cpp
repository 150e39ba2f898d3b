// Tient le rôle du gestionnaire de fichiers du bureau sur un bus de session privé : chaque
// appel ShowItems est noté, une adresse par ligne, dans le journal donné en argument.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* interfaceXml = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="uris" direction="in"/>
      <arg type="s" name="startup_id" direction="in"/>
    </method>
  </interface>
</node>)";

const char* journal = nullptr;

void appel(GDBusConnection*, const char*, const char*, const char*, const char* methode, GVariant* parametres,
           GDBusMethodInvocation* invocation, gpointer) {
  if (g_strcmp0(methode, "ShowItems") != 0) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", methode);
    return;
  }
  g_autoptr(GVariantIter) uris = nullptr;
  const char* demarrage = nullptr;
  g_variant_get(parametres, "(as&s)", &uris, &demarrage);
  if (FILE* f = std::fopen(journal, "a")) {
    const char* uri = nullptr;
    while (g_variant_iter_next(uris, "&s", &uri)) std::fprintf(f, "%s\n", uri);
    std::fclose(f);
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

void busAcquis(GDBusConnection* bus, const char*, gpointer) {
  static const GDBusInterfaceVTable table = {appel, nullptr, nullptr, {}};
  g_autoptr(GDBusNodeInfo) noeud = g_dbus_node_info_new_for_xml(interfaceXml, nullptr);
  g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", noeud->interfaces[0], &table, nullptr,
                                    nullptr, nullptr);
}

void nomAcquis(GDBusConnection*, const char*, gpointer) {
  // Le test attend cette ligne avant de lancer ixo.
  std::printf("pret\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  journal = argv[1];
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE, busAcquis,
                 nomAcquis, [](GDBusConnection*, const char*, gpointer) { std::exit(3); }, nullptr, nullptr);
  g_autoptr(GMainLoop) boucle = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(boucle);
  return 0;
}
