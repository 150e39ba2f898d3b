"""Un lien de l'instance vers un autre site : le bandeau nomme l'hôte, le titre aussi, l'astuce
d'ixo n'y paraît pas ; « Ouvrir dans le navigateur » confie la page au navigateur et la vue
revient à la page laissée ; « Revenir à l’instance » ramène l'instance à sa racine."""
import os
import sys
import time


def PREPARER(m):
    m.retenir_acme()


def DEROULER(m):
    e2e = sys.modules["__main__"]
    ecran = m.ecran
    f = m.lancer_sur_acme()

    def page_deux():
        return (lambda t: t if "Contenu de la page deux." in t else None)(m.texte_page(f))
    # La page deux de l'instance d'abord : c'est là que la vue doit revenir.
    m.touche(f, "n")
    m.attendre(page_deux, 15, "page deux de l'instance")

    m.touche(f, "o")
    titre = m.observer(lambda: ecran.titre(f) == "ixo — autre.test", 15)
    m.verifier(titre, f"un autre site donne le titre « ixo — autre.test » ({ecran.titre(f)!r})")
    time.sleep(0.5)
    ecran.capture(f, os.path.join(m.a.sortie, "e2e-bandeau.png"))
    texte = m.texte_page(f)
    m.verifier("Une fenêtre d'un autre site." in texte and "Gardez ixo" not in texte,
               "l'astuce d'ixo ne paraît pas sur un autre site")
    largeur_f = ecran.geometrie(f)[0]
    lignes = m.lire(m.chemin("navigateur.txt")).count("\n")
    ecran.cliquer(f, largeur_f - 260, e2e.HAUT_BANDEAU)
    m.observer(lambda: m.lire(m.chemin("navigateur.txt")).count("\n") > lignes, 15)
    m.verifier((m.lire(m.chemin("navigateur.txt")).splitlines() or [""])[-1] == "https://autre.test/fenetre",
               "« Ouvrir dans le navigateur » confie la page au navigateur")
    # La page confiée au navigateur, la vue revient d'où l'on venait : la page deux de l'instance.
    m.observer(lambda: ecran.titre(f) == m.titre_acme, 15)
    revenue = m.observer(page_deux, 15)
    m.verifier(revenue, "après « Ouvrir dans le navigateur », la vue revient à la page laissée")

    avant_racine = len(m.requetes(m.hote_acme, "/"))
    m.touche(f, "o")
    m.attendre(lambda: ecran.titre(f) == "ixo — autre.test", 15, "titre de l'autre site, à nouveau")
    time.sleep(0.5)
    ecran.cliquer(f, largeur_f - 90, e2e.HAUT_BANDEAU)
    racine = m.observer(lambda: len(m.requetes(m.hote_acme, "/")) > avant_racine and ecran.titre(f) == m.titre_acme, 15)
    m.verifier(racine, "« Revenir à l’instance » ramène l'instance à sa racine")
