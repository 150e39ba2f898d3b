"""Le bureau passe du clair au sombre et retour pendant qu'ixo tourne, par le portail des réglages
(un portail de remplacement sur le bus du monde) : l'accueil, la page d'erreur, le bandeau et
les menus de GTK le suivent aussitôt, sans rien recharger ; moins de mouvement aussi. Une
capture de chacun dans les deux apparences (apparence-*.png du dossier de sortie)."""
import json
import os
import select
import subprocess
import time

PORTAIL = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "portail.py")
PYTHON_DEBIAN = "/usr/bin/python3"  # celui de python3-gi

PAGE_ACME = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Acme</title></head>
<body><p>Acme</p><script>
document.addEventListener('keydown', function (e) {
  if (e.key === 'e') location.href = 'https://evil.' + location.hostname.split('.').slice(1).join('.') + '/';
});
</script></body></html>"""
PAGE_EVIL = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Evil</title></head>
<body><p>Une autre instance</p></body></html>"""

portail = []


def bureau(m, schema, mouvement=0):
    m.ecrire(m.chemin("portail.json"), json.dumps({"color-scheme": schema, "reduced-motion": mouvement}))


def PREPARER(m):
    m.serveur.routes[(m.hote_acme, "/")] = PAGE_ACME
    m.serveur.routes[(m.hote_evil, "/")] = PAGE_EVIL
    bureau(m, 1)
    p = subprocess.Popen([PYTHON_DEBIAN, PORTAIL, m.chemin("portail.json")], env=m.env, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL)
    portail.append(p)
    pret, _, _ = select.select([p.stdout], [], [], 10)
    if not pret or p.stdout.readline().strip() != b"pret":
        raise RuntimeError("le portail de remplacement n'a pas pris son nom sur le bus")


def clarte(m, image, x, y, l, h):
    """La luminosité moyenne (0 à 255) d'une zone de la capture."""
    r = subprocess.run(["convert", image, "-crop", f"{l}x{h}+{x}+{y}", "+repage", "-colorspace", "Gray",
                        "-format", "%[fx:mean*255]", "info:"], env=m.env, stdout=subprocess.PIPE, timeout=20)
    try:
        return float(r.stdout.decode())
    except ValueError:
        return -1.0


def capture(m, f, nom):
    chemin = os.path.join(m.a.sortie, f"apparence-{nom}.png")
    m.ecran.capture(f, chemin)
    return chemin


def changer(m, schema, attendu):
    debut = len(m.journal())
    bureau(m, schema)
    m.attendre(lambda: f"apparence : {attendu} (portail)" in m.journal()[debut:], 10, f"le bureau {attendu}")
    time.sleep(1.2)  # le temps que la page et GTK se repeignent


def DEROULER(m):
    try:
        derouler(m)
    finally:
        for p in portail:
            p.terminate()
            p.wait(5)


def derouler(m):
    m.ixo.lancer()
    f = m.fenetre("ixo")
    m.attendre(lambda: "apparence : sombre (portail)" in m.journal(), 15, "l'apparence du portail")
    m.verifier(True, "au lancement, ixo prend le sombre que dit le portail")
    time.sleep(1.5)
    # Le fond de la page (sous la barre des menus, à gauche de la carte) et la barre des menus.
    image = capture(m, f, "accueil-sombre")
    fond, menus = clarte(m, image, 10, 60, 150, 120), clarte(m, image, 500, 4, 300, 14)
    m.verifier(fond < 70 and menus < 90, f"accueil et menus sombres (fond {fond:.0f}, menus {menus:.0f})")

    changer(m, 2, "claire")
    image = capture(m, f, "accueil-clair")
    fond, menus = clarte(m, image, 10, 60, 150, 120), clarte(m, image, 500, 4, 300, 14)
    m.verifier(fond > 200 and menus > 200, f"le bureau passé au clair : accueil et menus clairs, sans rechargement "
                                           f"(fond {fond:.0f}, menus {menus:.0f})")
    debut = len(m.journal())
    bureau(m, 2, 1)
    m.attendre(lambda: "mouvement : moins (portail)" in m.journal()[debut:], 10, "moins de mouvement")
    m.verifier(True, "moins de mouvement, suivi aussitôt")
    bureau(m, 2, 0)

    # Le bandeau d'une page d'ailleurs, dans l'une et l'autre apparence.
    m.ecran.focaliser(f)
    m.ecran.taper("acme")
    m.ecran.touches("Return")
    m.attendre(lambda: m.ecran.titre(f) == m.titre_acme, 20, "l'instance")
    time.sleep(1)
    m.ecran.focaliser(f)
    m.ecran.touches("e")
    m.attendre(lambda: "bandeau principal : " + m.hote_evil in m.journal(), 20, "bandeau de l'autre instance")
    time.sleep(1)
    image = capture(m, f, "bandeau-clair")
    bandeau_clair = clarte(m, image, 700, 34, 300, 14)
    changer(m, 1, "sombre")
    image = capture(m, f, "bandeau-sombre")
    bandeau_sombre = clarte(m, image, 700, 34, 300, 14)
    m.verifier(bandeau_clair > 200 and bandeau_sombre < 80,
               f"le bandeau suit le bureau (clair {bandeau_clair:.0f}, sombre {bandeau_sombre:.0f})")

    # Une page d'erreur de l'instance, sombre puis claire.
    m.ecran.focaliser(f)
    m.ecran.touches("ctrl+bracketleft")
    m.attendre(lambda: m.ecran.titre(f) == m.titre_acme, 15, "retour à l'instance")
    m.serveur.panne = True
    debut = len(m.journal())
    m.ecran.touches("ctrl+r")
    m.attendre(lambda: "échec du chargement" in m.journal()[debut:], 20, "la page d'erreur")
    time.sleep(1.5)
    image = capture(m, f, "erreur-sombre")
    erreur_sombre = clarte(m, image, 10, 60, 150, 120)
    changer(m, 2, "claire")
    image = capture(m, f, "erreur-clair")
    erreur_clair = clarte(m, image, 10, 60, 150, 120)
    m.serveur.panne = False
    m.verifier(erreur_sombre < 70 and erreur_clair > 200,
               f"la page d'erreur suit le bureau (sombre {erreur_sombre:.0f}, claire {erreur_clair:.0f})")
