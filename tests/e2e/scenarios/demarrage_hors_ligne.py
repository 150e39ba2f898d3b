"""« ixo acme » réseau coupé, beta retenue : l'accueil parle d'acme et son champ porte acme ;
Entrée retente acme ; au retour du réseau, l'accueil refait de lui-même la même vérification,
une fois, et acme s'ouvre."""
import json
import os
import subprocess

ROUTES = {}


def ip(*args):
    subprocess.run(["ip", *args], check=True, timeout=10, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def PREPARER(m):
    m.ecrire(os.path.join(m.reglages, "config.json"), json.dumps({"last": "beta", "recents": ["beta"]}, indent=2))
    # Le réseau coupé : la boucle locale tombe, et avec elle le DNS et l'instance.
    ip("link", "set", "lo", "down")


def DEROULER(m):
    d = m.domaine
    message_acme = f"Impossible de joindre acme.{d}. Vérifiez votre connexion Internet."

    def texte_contient(f, morceau, delai=20):
        return m.attendre(lambda: (lambda t: t if morceau in t else None)(m.texte_page(f)), delai, morceau)

    m.ixo.lancer("acme")
    f = m.fenetre("ixo")
    texte = texte_contient(f, "Impossible de joindre")
    m.verifier(message_acme in texte and f"Impossible de joindre beta.{d}" not in texte,
               "le message parle d'acme, l'instance demandée")
    m.ecran.capture(f, os.path.join(m.a.sortie, "e2e-accueil-hors-ligne.png"))

    # Entrée sur le champ : c'est acme qui est vérifiée de nouveau, pas beta.
    m.ecran.focaliser(f)
    m.ecran.cliquer(f, 30, 120)
    m.ecran.touches("Tab", "End", "Return")
    texte = texte_contient(f, "Impossible de joindre")
    m.verifier(message_acme in texte and f"Impossible de joindre beta.{d}" not in texte,
               "Entrée retente l'instance dont parle le message")

    # Le réseau revient : l'accueil retente de lui-même, une fois, et acme s'ouvre.
    ip("link", "set", "lo", "up")
    ip("route", "add", "default", "dev", "lo")
    ouverte = m.observer(lambda: m.ecran.titre(f) == m.titre_acme, 30)
    m.verifier(ouverte, f"au retour du réseau, l'accueil refait la vérification et ouvre acme ({m.ecran.titre(f)!r})")
    reglages = json.loads(m.lire(os.path.join(m.reglages, "config.json")))
    m.verifier(reglages["last"] == "acme", "acme est retenue une fois ouverte")
