"""ixo qui tourne déjà : un second lancement ne fait pas une seconde instance ; avec une adresse
ixo://, la page s'ouvre dans la fenêtre qui tourne et le second processus s'en va. Puis
Changer d'instance et Échap : la page laissée revient, sans nouvelle vérification ni changement
de l'instance retenue."""
import json
import os
import subprocess
import time


def PREPARER(m):
    m.retenir_acme()


def DEROULER(m):
    ecran = m.ecran
    f = m.lancer_sur_acme()

    second = subprocess.run([m.a.ixo], env=m.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)
    m.verifier(second.returncode == 0, "le second lancement se termine")
    m.verifier(m.ixo.proc.poll() is None and len(ecran.fenetres("^ixo")) == 1, "une seule fenêtre ixo reste")

    def page_deux():
        return (lambda t: t if "Contenu de la page deux." in t else None)(m.texte_page(f))
    avant = len(m.requetes(m.hote_acme, "/page2"))
    second = subprocess.run([m.a.ixo, "ixo://acme/page2"], env=m.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=20)
    m.verifier(second.returncode == 0, "le second lancement avec une adresse se termine")
    m.attendre(lambda: len(m.requetes(m.hote_acme, "/page2")) > avant, 15, "page2 demandée par le second lancement")
    m.attendre(page_deux, 15, "page deux dans la fenêtre qui tourne")
    m.verifier(m.ixo.proc.poll() is None and len(ecran.fenetres("^ixo")) == 1 and len(m.processus()) == 1,
               "« ixo ixo://acme/page2 » ouvre la page dans la fenêtre qui tourne, un seul processus")

    # Changer d'instance puis Échap : la page laissée revient, sans nouvelle vérification.
    m.touche(f, "ctrl+shift+e")
    m.attendre(lambda: ecran.titre(f) == "ixo", 10, "accueil par Ctrl+Maj+E")

    def echap():
        ecran.focaliser(f)
        ecran.touches("Escape")
        return m.observer(lambda: ecran.titre(f) == m.titre_acme, 3)
    time.sleep(1)  # le script de l'accueil écoute le clavier une fois chargé
    m.attendre(echap, 20, "retour à l'instance par Échap")
    revenue = m.observer(page_deux, 15)
    if not revenue:
        ecran.capture(f, os.path.join(m.a.sortie, "e2e-echap.png"))
    m.verifier(revenue, "Échap sur l'accueil ramène la page laissée")
    m.verifier(json.loads(m.lire(os.path.join(m.reglages, "config.json")))["last"] == "acme",
               "Échap ne change pas l'instance retenue")
