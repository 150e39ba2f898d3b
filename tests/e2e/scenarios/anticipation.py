"""Au démarrage, la page de l'instance retenue se charge pendant sa vérification, vue cachée.
Derrière un proxy qui laisse passer le moteur mais répond 404 à la vérification d'ixo, la page
chargée d'avance essaie de se titrer, de parler à ixo, d'imprimer, d'ouvrir une fenêtre et une
alerte : rien ne se voit ni n'est fait, et l'accueil dit l'instance introuvable. Le proxy laisse
ensuite passer la vérification : la page chargée d'avance se montre, sans être chargée deux fois."""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from proxy_connect import ProxyConnect, sans_noms_du_service  # noqa: E402

PAGE = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Page d'avance</title></head>
<body><p>Tableau de bord chargé d'avance.</p><script>
fetch('/a-tourne?' + Date.now());
document.title = 'Titre posé par la page';
try { window.webkit.messageHandlers.ixo.postMessage(JSON.stringify({id: 1, method: 'imprimer', params: []})); }
catch (e) {}
try { window.print(); } catch (e) {}
try { window.open('https://autre.test/fenetre', '_blank', 'width=400,height=300'); } catch (e) {}
try { alert("Une alerte de la page d'avance"); } catch (e) {}
fetch('/fini?' + Date.now());
document.addEventListener('keydown', function (e) { fetch('/touche?' + e.key); });
</script></body></html>"""

etat = {}


DNSMASQ = sans_noms_du_service


def PREPARER(m):
    m.serveur.routes[(m.hote_acme, "/")] = PAGE
    table = {h: ("127.0.0.1", 443) for h in (m.hote_acme, "autre.test")}
    etat["proxy"] = ProxyConnect(table)
    m.env["https_proxy"] = etat["proxy"].adresse
    m.ecrire(os.path.join(m.reglages, "config.json"), json.dumps({"last": "acme", "recents": ["acme"]}))


def DEROULER(m):
    d = m.domaine
    proxy = etat["proxy"]
    sortie = m.a.sortie

    def verification_en_attente():
        # Reçue du proxy, pas encore répondue.
        recues = sum(1 for h, a in proxy.enAttente if h == m.hote_acme and a.startswith("ixo/"))
        return recues > len(proxy.vues(m.hote_acme, ixo=True))

    def pendant_la_verification(fini_avant):
        # La page a tout essayé (son dernier appel est arrivé) alors que la vérification attend
        # encore sa réponse : chargée d'avance, et rien de montré.
        m.attendre(lambda: len(m.requetes(m.hote_acme, debut="/fini")) > fini_avant, 15, "la page chargée d'avance")
        m.verifier(verification_en_attente(), "la page se charge pendant que la vérification attend le proxy")
        montrees = m.ecran.fenetres("^ixo")
        m.verifier(not montrees, f"aucune fenêtre d'ixo avant la réponse ({montrees})")

    avant = set(m.ecran.fenetres("."))

    # 1. Le proxy refuse la vérification (404 : introuvable), pas le moteur.
    proxy.retardIxo, proxy.refusIxo = 2.5, 404
    m.ixo.lancer()
    pendant_la_verification(0)
    f = m.fenetre("ixo", delai=20)
    message = f"Instance « acme.{d} » introuvable"
    texte = m.attendre(lambda: (lambda t: t if message in t else None)(m.texte_page(f)), 20, "le message de l'accueil")
    m.verifier("chargé d'avance" not in texte, "l'accueil, jamais la page chargée d'avance")
    titres = set()
    for _ in range(8):
        titres.add(m.ecran.titre(f))
        time.sleep(0.25)
    m.verifier(titres == {"ixo"}, f"le titre reste celui de l'accueil ({titres})")
    nouvelles = set(m.ecran.fenetres(".")) - avant - {f}
    m.verifier(not nouvelles, f"ni impression, ni alerte, ni fenêtre surgissante "
                              f"({[m.ecran.titre(n) for n in nouvelles]})")
    m.verifier(not m.requetes("autre.test", "/fenetre"), "la fenêtre demandée par la page n'a rien chargé")
    m.ecran.capture(f, os.path.join(sortie, "e2e-anticipation-refusee.png"))
    m.ixo.arreter()

    # 2. Le proxy laisse passer la vérification : la page d'avance devient celle de l'instance,
    # sans second chargement.
    proxy.retardIxo, proxy.refusIxo = 2.5, None
    charges = len(m.requetes(m.hote_acme, "/"))
    fini = len(m.requetes(m.hote_acme, debut="/fini"))
    m.ixo.lancer()
    pendant_la_verification(fini)
    f = m.fenetre(m.titre_acme, delai=20)
    # Le clavier va à la page, sans clic : la vue cachée au départ l'a reçu en se montrant.
    m.ecran.focaliser(f)
    m.ecran.touches("x")
    m.verifier(m.observer(lambda: m.requetes(m.hote_acme, "/touche?x"), 10), "une touche frappée va à la page")
    m.attendre(lambda: "chargé d'avance" in m.texte_page(f), 20, "la page chargée d'avance, montrée")
    m.verifier(len(m.requetes(m.hote_acme, "/")) == charges + 1,
               f"chargée une seule fois ({len(m.requetes(m.hote_acme, '/')) - charges})")
    m.verifier(m.ecran.titre(f) == m.titre_acme, "le titre de l'instance, pas celui que la page s'est donné")
    # Les dictionnaires, chargés après le départ de la page : le français et l'anglais.
    langues = m.attendre(lambda: next((l for l in m.journal().splitlines() if "orthographe : " in l), None), 10,
                         "l'orthographe activée")
    m.verifier("fr" in langues.split("orthographe : ")[1] and "en" in langues.split("orthographe : ")[1],
               f"l'orthographe en français et en anglais ({langues.split('orthographe : ')[1]})")
    m.ecran.capture(f, os.path.join(sortie, "e2e-anticipation-acceptee.png"))
    m.ixo.arreter()
    proxy.arreter()
