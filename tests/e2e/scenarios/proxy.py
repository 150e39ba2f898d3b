"""Derrière un proxy d'entreprise : le DNS du monde répond NXDOMAIN pour les noms du service, que
seul un proxy CONNECT connaît (sa propre table, vers le serveur HTTPS du monde). Le proxy est
donné comme un bureau le donne, par https_proxy ; GIO (libproxy) le lit, pour la vérification
d'ixo comme pour le moteur. ixo ouvre l'instance retenue au démarrage et un nom tapé par le
proxy ; un nom qu'il ne connaît pas est introuvable ; le proxy arrêté, c'est la connexion."""
import json
import os
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from proxy_connect import ProxyConnect, sans_noms_du_service  # noqa: E402

PAGE_EVIL = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Evil</title></head>
<body><p>Une autre instance.</p></body></html>"""

etat = {}


DNSMASQ = sans_noms_du_service


def PREPARER(m):
    m.serveur.routes[(m.hote_evil, "/")] = PAGE_EVIL
    table = {h: ("127.0.0.1", 443) for h in (m.hote_acme, m.hote_evil, "autre.test", "tiers.test")}
    etat["proxy"] = ProxyConnect(table)
    m.env["https_proxy"] = etat["proxy"].adresse
    m.ecrire(os.path.join(m.reglages, "config.json"), json.dumps({"last": "acme", "recents": ["acme"]}))


def DEROULER(m):
    d = m.domaine
    proxy = etat["proxy"]

    def introuvable_au_poste(hote):
        try:
            socket.getaddrinfo(hote, 443)
            return False
        except socket.gaierror as e:
            return e.errno == socket.EAI_NONAME

    m.verifier(introuvable_au_poste(m.hote_acme) and introuvable_au_poste(m.hote_evil),
               "le DNS du poste ne connaît pas les noms du service")

    def texte_contient(f, morceau, delai=20):
        return m.attendre(lambda: (lambda t: t if morceau in t else None)(m.texte_page(f)), delai, morceau)

    def taper_sur_accueil(f, nom, attendu, delai=6):
        # L'accueil rendu à neuf par « Changer d’instance » (Ctrl+Maj+E), son champ prend la
        # frappe ; la page peut tarder à la première : on recommence.
        m.ecran.focaliser(f)
        m.ecran.touches("ctrl+shift+e")
        m.attendre(lambda: m.ecran.titre(f) == "ixo", 10, "accueil")
        time.sleep(1)

        def essai():
            m.ecran.focaliser(f)
            m.ecran.touches("ctrl+a")
            m.ecran.taper(nom)
            m.ecran.touches("Return")
            try:
                return m.attendre(attendu, delai, "réaction à « " + nom + " »")
            except Exception:
                return None
        return m.attendre(essai, 40, "« " + nom + " » tapé sur l'accueil")

    # 1. Au démarrage : l'instance retenue, vérifiée par le proxy, et chargée d'avance par le
    # moteur à travers lui. Le proxy tarde à répondre à la vérification : rien ne se montre avant.
    proxy.retardIxo = 3
    m.ixo.lancer()
    m.attendre(lambda: any(a.startswith("ixo/") for _, a in proxy.enAttente), 15, "la vérification au proxy")
    time.sleep(1.5)
    montrees = m.ecran.fenetres("^ixo")
    m.verifier(not montrees and not proxy.vues(m.hote_acme, ixo=True),
               f"aucune fenêtre avant la réponse du proxy à la vérification ({montrees})")
    f = m.fenetre(m.titre_acme, delai=30)
    proxy.retardIxo = 0
    verif = proxy.vues(m.hote_acme, ixo=True)
    m.verifier(verif and verif[0][1:] == (443, verif[0][2], 200),
               f"au démarrage, la vérification demande acme au proxy ({verif})")
    m.attendre(lambda: m.requetes(m.hote_acme, "/"), 15, "la page de l'instance servie")
    moteur = proxy.vues(m.hote_acme, ixo=False)
    m.verifier(moteur and moteur[0][3] == 200, f"le moteur passe par le même proxy ({moteur[:1]})")
    texte_contient(f, "Bilan du trimestre")
    m.verifier(True, "l'instance s'ouvre derrière le proxy")

    # 2. Un nom tapé sur l'accueil : vérifié par le proxy, ouvert.
    taper_sur_accueil(f, "evil", lambda: m.ecran.titre(f) == "ixo — " + m.hote_evil)
    m.verifier(proxy.vues(m.hote_evil, ixo=True), "le nom tapé est vérifié par le proxy")
    texte_contient(f, "Une autre instance.")
    m.verifier(True, "le nom tapé s'ouvre derrière le proxy")

    # 3. Un nom que le proxy ne connaît pas : introuvable, comme le DNS l'aurait dit sans proxy.
    message = f"Instance « zzz.{d} » introuvable. Vérifiez l'orthographe."
    taper_sur_accueil(f, "zzz", lambda: message in m.texte_page(f))
    reponses = [v[3] for v in proxy.vues("zzz." + d, ixo=True)]
    m.verifier(reponses and set(reponses) == {502},
               f"le proxy a dit ne pas joindre zzz ({proxy.vues('zzz.' + d)})")
    m.verifier(True, "un nom inconnu du proxy : « " + message + " »")

    # 4. Le proxy arrêté : le message de connexion, pas « introuvable ».
    proxy.arreter()
    message = f"Impossible de joindre acme.{d}. Vérifiez votre connexion Internet."
    taper_sur_accueil(f, "acme", lambda: message in m.texte_page(f))
    m.verifier(m.ecran.titre(f) == "ixo", "le proxy arrêté : l'accueil reste, avec « " + message + " »")
    m.ecran.capture(f, os.path.join(m.a.sortie, "e2e-proxy-arrete.png"))
    reglages = json.loads(m.lire(os.path.join(m.reglages, "config.json")))
    m.verifier(reglages["last"] == "evil" and "zzz" not in reglages["recents"],
               f"seuls les noms ouverts sont retenus ({reglages})")
