"""Un tube nommé à la place de chacun de nos fichiers de réglages (notifications.json,
zoom.json, fenetre.ini) ne bloque pas le démarrage : la fenêtre vient, un second lancement
est servi, et les tubes sont laissés tels quels."""
import os
import subprocess
import time


def PREPARER(m):
    os.makedirs(m.reglages, exist_ok=True)
    for nom in ("notifications.json", "zoom.json", "fenetre.ini"):
        os.mkfifo(os.path.join(m.reglages, nom))


def DEROULER(m):
    debut = time.monotonic()
    m.ixo.lancer("acme")
    f = m.fenetre(m.titre_acme, delai=30)
    m.verifier(f, f"la fenêtre de l'instance vient ({time.monotonic() - debut:.1f} s)")
    try:
        second = subprocess.run([m.a.ixo], env=m.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                timeout=30)
        servi = second.returncode == 0
    except subprocess.TimeoutExpired:
        servi = False
    m.verifier(servi, "un second lancement est servi")
    m.verifier(m.ixo.proc.poll() is None and len(m.ecran.fenetres("^ixo")) == 1, "une seule fenêtre ixo")
    tubes = [n for n in ("notifications.json", "zoom.json", "fenetre.ini")
             if os.path.exists(os.path.join(m.reglages, n)) and
             __import__("stat").S_ISFIFO(os.stat(os.path.join(m.reglages, n)).st_mode)]
    m.verifier(tubes == ["notifications.json", "zoom.json", "fenetre.ini"], f"les tubes sont intacts ({tubes})")
