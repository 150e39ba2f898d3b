"""« Ouvrir le lien dans une nouvelle fenêtre », au clic droit sur un lien de l'instance :
une seule fenêtre, qui montre la page (il en venait deux, l'une vide)."""
import time

PAGE = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Acme</title></head>
<body style="margin:0"><p style="margin:20px"><a href="/cible" style="font-size:40px">Rapport du mois</a></p>
</body></html>"""
CIBLE = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Rapport du mois</title></head>
<body><p>Le rapport.</p></body></html>"""


def PREPARER(m):
    m.serveur.routes[(m.hote_acme, "/")] = PAGE
    m.serveur.routes[(m.hote_acme, "/cible")] = CIBLE


def DEROULER(m):
    m.ixo.lancer("acme")
    f = m.fenetre(m.titre_acme)
    time.sleep(1.5)
    m.ecran.focaliser(f)
    avant = set(m.ecran.fenetres("."))
    m.ecran.xdo("mousemove", "--window", str(f), "100", "70", "click", "3")
    time.sleep(1)
    m.ecran.capture(f, m.chemin("menu.png"))
    # Le menu de la page s'ouvre sous le pointeur : « Ouvrir le lien », puis « Ouvrir le lien
    # dans une nouvelle fenêtre ».
    m.ecran.xdo("mousemove", "--window", str(f), "170", "121", "click", "1")
    m.attendre(lambda: m.requetes(m.hote_acme, "/cible"), 15, "page demandée pour la nouvelle fenêtre")
    m.attendre(lambda: m.ecran.fenetres("^Rapport du mois — " + m.hote_acme.replace(".", "\\.") + "$"), 15, "fenêtre titrée de sa page")
    time.sleep(2)
    nouvelles = [w for w in m.ecran.fenetres(".") if w not in avant and m.ecran.titre(w)]
    titres = sorted(m.ecran.titre(w) for w in nouvelles)
    m.verifier(titres == ["Rapport du mois — " + m.hote_acme], f"une seule fenêtre s’ouvre, celle de la page ({titres})")
    m.verifier(len(m.requetes(m.hote_acme, "/cible")) == 1, "la page est demandée une fois")
    m.verifier(not [l for l in m.journal().splitlines() if "Gtk-CRITICAL" in l], "aucun Gtk-CRITICAL")
