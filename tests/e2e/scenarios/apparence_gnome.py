"""Sans portail des réglages sur le bus, l'apparence vient des réglages de GNOME
(org.gnome.desktop.interface, ici dans le fichier de réglages de GLib) : sombre au lancement,
puis claire aussitôt que le réglage change, moins de mouvement compris."""
import os
import subprocess
import time

CLES = os.path.join("glib-2.0", "settings", "keyfile")


def gnome(m, schema, animations=True):
    m.ecrire(os.path.join(m.env["XDG_CONFIG_HOME"], CLES),
             "[org/gnome/desktop/interface]\ncolor-scheme='%s'\nenable-animations=%s\n"
             % (schema, "true" if animations else "false"))


def PREPARER(m):
    # Les réglages de GLib dans un fichier du monde, que GLib surveille : ce que gsettings set
    # écrirait sur un bureau GNOME.
    m.env["GSETTINGS_BACKEND"] = "keyfile"
    gnome(m, "prefer-dark")


def clarte(m, image):
    r = subprocess.run(["convert", image, "-crop", "150x120+10+60", "+repage", "-colorspace", "Gray",
                        "-format", "%[fx:mean*255]", "info:"], env=m.env, stdout=subprocess.PIPE, timeout=20)
    try:
        return float(r.stdout.decode())
    except ValueError:
        return -1.0


def DEROULER(m):
    m.ixo.lancer()
    f = m.fenetre("ixo")
    m.attendre(lambda: "apparence : sombre (GNOME)" in m.journal(), 15, "l'apparence de GNOME")
    m.verifier("ServiceUnknown" in m.journal(), "aucun portail ne répond dans ce monde")
    m.verifier(True, "sans portail, ixo prend le sombre que disent les réglages de GNOME")
    time.sleep(1.5)
    image = os.path.join(m.a.sortie, "apparence-gnome-sombre.png")
    m.ecran.capture(f, image)
    sombre = clarte(m, image)
    debut = len(m.journal())
    gnome(m, "default", animations=False)
    m.attendre(lambda: "apparence : claire (GNOME)" in m.journal()[debut:], 15, "le réglage de GNOME changé")
    m.attendre(lambda: "mouvement : moins (GNOME)" in m.journal()[debut:], 15, "moins de mouvement")
    m.verifier(True, "le réglage de GNOME changé est suivi aussitôt, moins de mouvement compris")
    time.sleep(1.2)
    image = os.path.join(m.a.sortie, "apparence-gnome-clair.png")
    m.ecran.capture(f, image)
    clair = clarte(m, image)
    m.verifier(sombre < 70 and clair > 200, f"l'accueil suit (sombre {sombre:.0f}, clair {clair:.0f})")
