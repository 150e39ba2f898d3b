"""L'offre d'ajout au menu des applications : Majuscule tenue au lancement montre l'accueil
malgré l'instance retenue, l'offre par-dessus ; Échap la refuse et pose le marqueur. Acceptée,
elle pose l'entrée de bureau, qui lance ce programme ; xdg-open ixo://… passe alors par cette
entrée et arrive à l'ixo qui tourne."""
import os
import shlex
import subprocess
import sys
import time


def PREPARER(m):
    m.retenir_acme()
    # Le monde pose le marqueur : l'offre est ce qu'on regarde ici.
    os.remove(os.path.join(m.reglages, "ne-pas-installer"))


def DEROULER(m):
    e2e = sys.modules["__main__"]
    ecran = m.ecran
    marqueur = os.path.join(m.reglages, "ne-pas-installer")
    entree = os.path.join(m.env["XDG_DATA_HOME"], "applications", "fr.ixo.Ixo.desktop")

    def fenetre_ixo(large):
        # La fenêtre principale et l'offre s'appellent toutes deux « ixo » ; l'offre est petite.
        return next((w for w in ecran.fenetres("^ixo$") if (ecran.geometrie(w)[0] >= 820) == large), None)

    # Majuscule tenue au lancement : l'accueil, malgré l'instance retenue. Échap refuse l'offre.
    maj = subprocess.Popen(["xdotool", "keydown", "shift", "sleep", "6", "keyup", "shift"], env=m.env)
    time.sleep(0.5)
    m.ixo.lancer()
    offre = m.attendre(lambda: fenetre_ixo(False), 20, "offre d'installation")
    f = m.attendre(lambda: fenetre_ixo(True), 20, "fenêtre principale sur l'accueil")
    maj.wait(10)
    m.verifier(ecran.titre(f) == "ixo", "Maj tenue au lancement montre l'accueil")
    ecran.focaliser(offre)
    ecran.touches("Escape")
    m.observer(lambda: os.path.exists(marqueur), 15)
    m.verifier(m.lire(marqueur) == "1" and not os.path.exists(entree), "refuser l'offre pose le marqueur, sans entrée")
    ecran.focaliser(f)
    ecran.touches("ctrl+q")
    m.attendre(lambda: m.ixo.proc.poll() is not None, 15, "fin d'ixo")

    # L'offre acceptée : l'entrée de bureau lance ce programme.
    os.remove(marqueur)
    m.ixo.lancer()
    offre = m.attendre(lambda: fenetre_ixo(False), 20, "offre d'installation")
    ecran.focaliser(offre)
    ecran.touches("Return")
    m.attendre(lambda: os.path.exists(entree), 15, "entrée de bureau")
    exec_ = next(l for l in m.lire(entree).splitlines() if l.startswith("Exec="))[5:].replace("\\s", " ")
    m.verifier(shlex.split(exec_) == [m.a.ixo, "%u"], f"l'entrée de bureau lance ce programme ({exec_})")
    m.fenetre(m.titre_acme)
    m.verifier(not os.path.exists(marqueur), "accepter ne pose pas le marqueur")

    # xdg-open ixo://… passe par l'entrée installée et arrive à l'ixo qui tourne.
    e2e.executer("update-desktop-database", os.path.dirname(entree), env=m.env)
    avant = len(m.requetes(m.hote_acme, "/vide"))
    ouvert = subprocess.run(["xdg-open", "ixo://acme/vide"], env=m.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=30)
    m.verifier(ouvert.returncode == 0, "xdg-open trouve un programme pour ixo://")
    m.attendre(lambda: len(m.requetes(m.hote_acme, "/vide")) > avant, 20, "page /vide demandée par xdg-open")
    m.observer(lambda: len(m.processus()) == 1, 10)
    m.verifier(m.ixo.proc.poll() is None and len(ecran.fenetres("^ixo$|^ixo —")) == 1 and len(m.processus()) == 1,
               "xdg-open ixo://acme/vide ouvre la page dans l'ixo qui tourne")
