#!/usr/bin/python3
"""Un portail des réglages de remplacement sur le bus de session du monde : l'interface
org.freedesktop.portal.Settings, pour l'espace org.freedesktop.appearance seulement, lue dans un
fichier JSON ({"color-scheme": 1, "reduced-motion": 0}) que le scénario réécrit ; chaque
changement part en signal SettingChanged, comme le ferait le bureau. Le python de Debian, celui
de python3-gi.

    portail.py FICHIER      écrit « pret » quand le nom est pris
"""
import json
import sys

from gi.repository import Gio, GLib

NOM = "org.freedesktop.portal.Desktop"
CHEMIN = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.Settings"
ESPACE = "org.freedesktop.appearance"
XML = f"""<node><interface name="{INTERFACE}">
  <method name="Read"><arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/>
    <arg type="v" name="value" direction="out"/></method>
  <method name="ReadOne"><arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/>
    <arg type="v" name="value" direction="out"/></method>
  <method name="ReadAll"><arg type="as" name="namespaces" direction="in"/>
    <arg type="a{{sa{{sv}}}}" name="value" direction="out"/></method>
  <signal name="SettingChanged"><arg type="s" name="namespace"/><arg type="s" name="key"/><arg type="v" name="value"/></signal>
  <property name="version" type="u" access="read"/>
</interface></node>"""

fichier = sys.argv[1]
connu = {}


def lire():
    try:
        with open(fichier, encoding="utf-8") as f:
            return {k: int(v) for k, v in json.load(f).items()}
    except (OSError, ValueError):
        return {}


def appel(connexion, expediteur, chemin, interface, methode, parametres, invocation):
    if methode == "ReadAll":
        valeurs = {k: GLib.Variant("u", v) for k, v in connu.items()}
        return invocation.return_value(GLib.Variant("(a{sa{sv}})", ({ESPACE: valeurs},)))
    espace, cle = parametres.unpack()
    if espace != ESPACE or cle not in connu:
        return invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")
    valeur = GLib.Variant("u", connu[cle])
    # Read enveloppe la valeur une fois de plus que ReadOne, comme le vrai portail.
    if methode == "Read":
        valeur = GLib.Variant("v", valeur)
    invocation.return_value(GLib.Variant("(v)", (valeur,)))


def propriete(connexion, expediteur, chemin, interface, nom):
    return GLib.Variant("u", 2)


def surveiller(connexion):
    global connu
    nouveau = lire()
    for cle, valeur in nouveau.items():
        if connu.get(cle) != valeur:
            connexion.emit_signal(None, CHEMIN, INTERFACE, "SettingChanged",
                                  GLib.Variant("(ssv)", (ESPACE, cle, GLib.Variant("u", valeur))))
    connu = nouveau
    return True


def main():
    global connu
    connu = lire()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    noeud = Gio.DBusNodeInfo.new_for_xml(XML)
    bus.register_object(CHEMIN, noeud.interfaces[0], appel, propriete, None)
    boucle = GLib.MainLoop()

    def pris(*_):
        print("pret", flush=True)

    Gio.bus_own_name_on_connection(bus, NOM, Gio.BusNameOwnerFlags.NONE, pris, lambda *_: boucle.quit())
    GLib.timeout_add(100, surveiller, bus)
    boucle.run()


if __name__ == "__main__":
    main()
