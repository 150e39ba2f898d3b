"""Au clavier seul, sans jamais toucher le pointeur : taper une instance et l'ouvrir, changer
d'instance, oublier une instance récente, revenir par Échap, chercher dans la page et refermer la
barre ; le clavier revient chaque fois où on l'attend. Une capture à chaque étape montre le
focus (captures clavier-*.png du dossier de sortie)."""
import json
import os
import time

PAGE_ACME = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Acme</title></head>
<body><p>Bonjour de la part d'Acme. Acme vous souhaite une bonne journée.</p><script>
document.addEventListener('keydown', function (e) { fetch('/touche?' + encodeURIComponent(e.key)); });
</script></body></html>"""


def PREPARER(m):
    m.serveur.routes[(m.hote_acme, "/")] = PAGE_ACME


def reglages(m):
    try:
        return json.loads(m.lire(m.reglages + "/config.json") or "null")
    except ValueError:
        return None


def touches_page(m, touche):
    return len(m.requetes(m.hote_acme, debut="/touche?" + touche))


def capture(m, f, nom):
    m.ecran.capture(f, os.path.join(m.a.sortie, f"clavier-{nom}.png"))


def DEROULER(m):
    m.ixo.lancer()
    f = m.fenetre("ixo")
    m.ecran.focaliser(f)
    time.sleep(1.5)
    capture(m, f, "1-accueil")

    # Le champ a le clavier dès l'ouverture : taper le nom, Entrée.
    m.ecran.taper("acme")
    m.ecran.touches("Return")
    m.attendre(lambda: m.ecran.titre(f) == m.titre_acme, 20, "l'instance ouverte au clavier")
    m.verifier(True, "taper le nom puis Entrée ouvre l'instance")
    m.attendre(lambda: (reglages(m) or {}).get("recents") == ["acme"], 10, "acme retenue")
    m.verifier(True, "l'instance est retenue parmi les récentes")

    # Changer d'instance : Ctrl+Maj+E, l'accueil ; son champ a le clavier.
    time.sleep(1)
    m.ecran.focaliser(f)
    m.ecran.touches("ctrl+shift+e")
    m.attendre(lambda: m.ecran.titre(f) == "ixo", 15, "l'accueil par Ctrl+Maj+E")
    m.verifier(True, "Ctrl+Maj+E ramène l'accueil")
    time.sleep(1.5)

    # Oublier la puce : Tab jusqu'à « Oublier acme » (champ → bouton → puce → ×), puis Entrée.
    m.ecran.touches("Tab", "Tab", "Tab")
    time.sleep(0.5)
    capture(m, f, "2-oublier")
    m.ecran.touches("Return")
    m.attendre(lambda: (reglages(m) or {}).get("recents") == [], 10, "acme oubliée")
    m.verifier(True, "Tab, Tab, Tab puis Entrée oublient l'instance récente")

    # Échap : retour à la page d'instance laissée, sans pointeur.
    m.ecran.touches("Escape")
    m.attendre(lambda: m.ecran.titre(f) == m.titre_acme, 15, "retour par Échap")
    m.verifier(True, "Échap ramène à l'instance laissée")
    time.sleep(1)

    # Chercher dans la page : Ctrl+F, le texte, Entrée pour le suivant ; Échap referme la barre et
    # le clavier revient à la page.
    m.ecran.focaliser(f)
    m.ecran.touches("ctrl+f")
    time.sleep(0.5)
    avant = touches_page(m, "A")
    m.ecran.taper("Acme")
    m.ecran.touches("Return")
    time.sleep(0.8)
    m.attendre(lambda: "recherche : 2 résultats" in m.journal(), 10, "le compte de la recherche")
    m.verifier(touches_page(m, "A") == avant, "le texte cherché va au champ de recherche, pas à la page")
    capture(m, f, "3-recherche")
    m.ecran.touches("Escape")
    time.sleep(0.5)
    avant = touches_page(m, "k")
    m.ecran.touches("k")
    m.attendre(lambda: touches_page(m, "k") > avant, 10, "la touche dans la page")
    m.verifier(True, "Échap referme la barre et le clavier revient à la page")
    capture(m, f, "4-page")
