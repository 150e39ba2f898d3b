"""Ce que l'instance confie au système : un lien mailto au gestionnaire de messagerie,
window.open sans taille vers un autre site au navigateur (sans aucune requête de l'application),
window.open avec une taille à une fenêtre surgissante de cette taille, titrée de son hôte et
fermable par sa page, et une page de réunion qui renvoie d'elle-même vers son application."""
import os
import time


def PREPARER(m):
    m.retenir_acme()


def DEROULER(m):
    ecran = m.ecran
    m.ixo.lancer()
    f = m.fenetre(m.titre_acme)
    m.attendre(lambda: m.requetes(m.hote_acme, "/"), 15, "page de l'instance")
    time.sleep(1)

    # Un lien mailto va au gestionnaire du système.
    m.touche(f, "m")
    m.observer(lambda: "equipe@acme.test" in m.lire(m.chemin("messagerie.txt")), 15)
    m.verifier("mailto:equipe@acme.test?subject=Bonjour" in m.lire(m.chemin("messagerie.txt")).splitlines(),
               "le lien mailto part au système")

    # window.open sans taille vers un autre site : le navigateur, pas de fenêtre.
    ecran.touches("u")
    web = m.observer(lambda: m.lire(m.chemin("navigateur.txt")), 15)
    m.verifier(web.strip() == "https://autre.test/fenetre", "window.open sans taille part au navigateur")
    m.verifier(not m.requetes("autre.test", "/fenetre"), "aucune requête de l'application vers l'autre site")

    # window.open avec taille : une fenêtre surgissante de cette taille, fermable par sa page ;
    # d'un autre site, elle porte le nom de son hôte, pas le titre que la page se donne.
    ecran.touches("s")
    pop = m.attendre(lambda: (ecran.fenetres("^ixo — autre\\.test$") or [None])[0], 20, "fenêtre surgissante")
    m.verifier(ecran.geometrie(pop) == (400, 300), f"fenêtre surgissante de 400 × 300 ({ecran.geometrie(pop)})")
    ecran.capture(pop, os.path.join(m.a.sortie, "e2e-fenetre-surgissante.png"))
    m.verifier(m.lire(m.chemin("navigateur.txt")).count("\n") == 1, "le navigateur n'a rien reçu de plus")
    ecran.focaliser(pop)
    ecran.cliquer(pop, 50, 50)
    ecran.touches("f")
    fermee = m.observer(lambda: not ecran.fenetres("^ixo — autre\\.test$"), 10)
    m.verifier(fermee, "window.close() ferme la fenêtre surgissante")

    # Une page de réunion renvoie d'elle-même vers l'application de réunion : elle part, une fois.
    m.touche(f, "j")
    m.observer(lambda: m.lire(m.chemin("reunion.txt")), 15)
    time.sleep(1)  # un second lancement aurait eu le temps de paraître
    reunion = m.lire(m.chemin("reunion.txt"))
    m.verifier(reunion.splitlines() == ["msteams:/l/meetup-join/e2e"], "la page de réunion ouvre son application, une fois")
