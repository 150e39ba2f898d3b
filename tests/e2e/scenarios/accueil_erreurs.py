"""Ctrl+Maj+E ramène l'accueil ; un nom inconnu y donne le message français sans toucher aux
réglages ; une instance qui ne répond pas ramène l'accueil avec « Impossible d’ouvrir
l’instance : … », titré « ixo » ; l'instance se rouvre ensuite depuis l'accueil."""
import json
import os
import time


def PREPARER(m):
    m.retenir_acme()


def DEROULER(m):
    ecran = m.ecran
    f = m.lancer_sur_acme()

    m.touche(f, "ctrl+shift+e")
    m.attendre(lambda: ecran.titre(f) == "ixo", 10, "retour à l'accueil par Ctrl+Maj+E")
    attendu_inconnu = f"Instance « inconnue.{m.domaine} » introuvable. Vérifiez l'orthographe."
    vu = m.ouvrir_depuis_accueil(f, "inconnue",
                                 lambda: (lambda t: t if attendu_inconnu in t else None)(m.texte_page(f)))
    m.verifier(attendu_inconnu in vu, "un nom inconnu montre « " + attendu_inconnu + " »")
    m.verifier(json.loads(m.lire(os.path.join(m.reglages, "config.json")))["last"] == "acme",
               "un nom inconnu ne change pas les réglages")

    def champ():
        ecran.cliquer(f, 30, 120)
        ecran.touches("Tab")
    champ()
    m.ouvrir_depuis_accueil(f, "panne", lambda: "Impossible d’ouvrir l’instance : " in m.texte_page(f))
    m.verifier(ecran.titre(f) == "ixo", "l'échec de chargement ramène l'accueil, titré « ixo »")
    champ()
    avant = len(m.requetes(m.hote_acme, "/"))
    m.ouvrir_depuis_accueil(f, "acme", lambda: ecran.titre(f) == m.titre_acme)
    rouverte = m.observer(lambda: len(m.requetes(m.hote_acme, "/")) > avant, 15)
    m.verifier(rouverte, "l'instance se rouvre depuis l'accueil après l'échec")
    time.sleep(0.5)
