"""La classe des fenêtres d'ixo (WM_CLASS sous X11) est celle qu'annoncent ses deux entrées de
bureau (StartupWMClass), celle du paquet et celle qu'ixo pose lui-même : un lanceur épinglé y
reconnaît ses fenêtres, et leur compte."""
import os
import re
import subprocess

ROUTES = {}

ENTREE_PAQUET = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                             "main_linux", "paquet", "fr.ixo.Ixo.desktop")


def valeur(texte, cle):
    """La valeur de cle dans le groupe [Desktop Entry], None sans elle."""
    groupe = None
    for ligne in texte.splitlines():
        if ligne.startswith("["):
            groupe = ligne.strip()
        elif groupe == "[Desktop Entry]" and ligne.startswith(cle + "="):
            return ligne[len(cle) + 1:]
    return None


def fenetres_de_classe(m, option, classe):
    """Les fenêtres visibles dont la classe (--class) ou le nom d'instance (--classname) de
    WM_CLASS est exactement classe."""
    r = subprocess.run(["xdotool", "search", "--onlyvisible", option, "^" + re.escape(classe) + "$"],
                       env=m.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return {int(x) for x in r.stdout.split()}


def PREPARER(m):
    # L'offre d'ajout au menu des applications doit venir : c'est elle qui pose l'entrée d'ixo.
    os.remove(os.path.join(m.reglages, "ne-pas-installer"))


def DEROULER(m):
    entree = os.path.join(m.env["XDG_DATA_HOME"], "applications", "fr.ixo.Ixo.desktop")
    m.ixo.lancer()

    def fenetre_ixo(large):
        # La fenêtre principale et l'offre s'appellent toutes deux « ixo » ; l'offre est petite.
        return next((w for w in m.ecran.fenetres("^ixo$") if (m.ecran.geometrie(w)[0] >= 820) == large), None)
    offre = m.attendre(lambda: fenetre_ixo(False), 20, "offre d'installation")
    principale = m.attendre(lambda: fenetre_ixo(True), 20, "fenêtre principale")
    m.ecran.focaliser(offre)
    m.ecran.touches("Return")
    m.attendre(lambda: os.path.exists(entree), 15, "entrée de bureau posée par ixo")

    annoncees = {"paquet": valeur(m.lire(ENTREE_PAQUET), "StartupWMClass"),
                 "posée par ixo": valeur(m.lire(entree), "StartupWMClass")}
    for origine, classe in annoncees.items():
        m.verifier(classe, f"l'entrée {origine} annonce une classe de fenêtre ({classe!r})")
        if not classe:
            continue
        # Selon le bureau, c'est la classe ou le nom d'instance qui est comparé : les deux.
        m.verifier(principale in fenetres_de_classe(m, "--class", classe),
                   f"la fenêtre principale a la classe de l'entrée {origine} ({classe})")
        m.verifier(principale in fenetres_de_classe(m, "--classname", classe),
                   f"la fenêtre principale a le nom d'instance de l'entrée {origine} ({classe})")
    m.verifier(valeur(m.lire(ENTREE_PAQUET), "Version") == valeur(m.lire(entree), "Version"),
               "les deux entrées disent la même Version")
