"""Des liens du dehors (un courriel, un autre programme du bureau) : une instance que
l'utilisateur n'a jamais ouverte lui est d'abord demandée, au démarrage comme ixo déjà lancé ;
un lien refusé alors qu'une instance est à l'écran est dit en place, sans quitter la page."""
import subprocess
import time

PAGE_ACME = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Acme</title></head>
<body><p>Acme, le travail en cours.</p></body></html>"""
PAGE_EVIL = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Acme</title></head>
<body><p>Connexion</p></body></html>"""


def PREPARER(m):
    m.serveur.routes[(m.hote_acme, "/")] = PAGE_ACME
    m.serveur.routes[(m.hote_evil, "/connexion")] = PAGE_EVIL
    m.ecrire(m.reglages + "/ne-pas-installer", "1")


def reglages(m):
    return m.lire(m.reglages + "/config.json")


def fenetres_ixo(m, large):
    trouvees = []
    for w in m.ecran.fenetres("^ixo$"):
        try:
            if (m.ecran.geometrie(w)[0] >= 820) == large:
                trouvees.append(w)
        except Exception:
            pass  # une boîte qui se ferme entre la recherche et sa mesure
    return trouvees


def question(m):
    return (fenetres_ixo(m, False) or [None])[0]


def second_lancement(m, adresse):
    return subprocess.run([m.a.ixo, adresse], env=m.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          timeout=20).returncode


def DEROULER(m):
    acme_seul = '{\n  "last": "acme",\n  "recents": [\n    "acme"\n  ]\n}'
    m.ecrire(m.reglages + "/config.json", acme_seul)

    # 1. Démarré par un lien vers une instance jamais ouverte : l'accueil, puis la question.
    m.ixo.lancer("ixo://evil/connexion")
    boite = m.attendre(lambda: question(m), 20, "question au démarrage")
    f = m.attendre(lambda: (fenetres_ixo(m, True) or [None])[0], 10, "fenêtre principale sur l'accueil")
    m.verifier(not m.requetes(m.hote_evil), "rien n'est demandé à l'autre instance avant la réponse")
    m.ecran.focaliser(boite)
    m.ecran.touches("Escape")
    m.attendre(lambda: question(m) is None, 10, "question fermée")
    time.sleep(1)
    m.verifier(not m.requetes(m.hote_evil) and m.ecran.titre(f) == "ixo" and reglages(m) == acme_seul,
               "« Annuler » : l'accueil reste, rien n'est ouvert ni retenu")
    m.ixo.arreter()

    # 2. ixo lancé sur l'instance : le même lien demande encore, puis s'ouvre si l'on accepte.
    m.ixo.lancer()
    f = m.fenetre(m.titre_acme)
    m.attendre(lambda: m.requetes(m.hote_acme, "/"), 15, "page de l'instance")
    m.verifier(second_lancement(m, "ixo://evil/connexion") == 0, "le second lancement s'en va")
    boite = m.attendre(lambda: question(m), 15, "question du lien reçu")
    m.verifier(m.ecran.titre(f) == m.titre_acme and not m.requetes(m.hote_evil),
               "avant la réponse, l'instance reste à l'écran")
    m.ecran.focaliser(boite)
    m.ecran.touches("Escape")
    m.attendre(lambda: question(m) is None, 10, "question fermée")

    # 3. Un lien refusé, l'instance à l'écran : un avis en place, pas l'accueil.
    m.verifier(second_lancement(m, "https://autre.test/x") == 0, "le second lancement d'une autre adresse s'en va")
    m.attendre(lambda: "avis : Lien non ouvert" in m.journal(), 10, "avis du lien refusé")
    time.sleep(0.5)
    m.verifier(m.ecran.titre(f) == m.titre_acme and reglages(m) == acme_seul,
               "le lien refusé est dit en place, la page et les réglages restent")

    # 4. Accepté : l'autre instance s'ouvre et devient la dernière.
    second_lancement(m, "ixo://evil/connexion")
    boite = m.attendre(lambda: question(m), 15, "question, seconde fois")
    m.ecran.focaliser(boite)
    m.ecran.touches("Return")
    m.attendre(lambda: m.requetes(m.hote_evil, "/connexion"), 15, "page de l'instance acceptée")
    m.attendre(lambda: m.ecran.titre(f) == "ixo — " + m.hote_evil, 15, "titre de l'instance acceptée")
    m.verifier('"last": "evil"' in reglages(m), "acceptée, l'instance est ouverte et retenue")
