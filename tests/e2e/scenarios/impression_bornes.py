"""window.print() borné. Un cadre d'une autre origine qui l'appelle toutes les 500 ms
n'ouvre aucune boîte sans qu'on ait touché la page (il en rouvrait une toutes les 3,5 s) ;
d'un clic sur son bouton, si. Une page qui la rappelle dès qu'on la referme : deux boîtes,
puis plus rien de ce document. Refermer la boîte par Échap ne laisse aucun Gtk-CRITICAL ;
y choisir une imprimante imprime (ici dans un fichier)."""
import os
import subprocess
import time

CADRE_EN_BOUCLE = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Acme</title></head>
<body><p>Acme — espace de travail</p>
<iframe src="https://autre.test/imprime" width="300" height="100"></iframe></body></html>"""
IMPRIME = """<!doctype html><html><body><script>
var n = 0;
setInterval(function () { n++; fetch('/rapport?appel=' + n); window.print(); }, 500);
</script></body></html>"""

PAGE_EN_BOUCLE = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Bon de commande</title></head>
<body><p>Bon de commande</p><script>
setInterval(function () { window.print(); }, 500);
</script></body></html>"""

CADRE_BOUTON = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Acme</title></head>
<body style="margin:0"><iframe src="https://autre.test/bouton" width="600" height="300" style="border:0"></iframe>
</body></html>"""
BOUTON = """<!doctype html><html><body style="margin:0">
<button style="width:600px;height:300px;font-size:40px" onclick="window.print()">Imprimer le document</button>
</body></html>"""


def PREPARER(m):
    m.serveur.routes[(m.hote_acme, "/")] = CADRE_EN_BOUCLE
    m.serveur.routes[("autre.test", "/imprime")] = IMPRIME
    m.serveur.routes[(m.hote_acme, "/bon")] = PAGE_EN_BOUCLE
    m.serveur.routes[(m.hote_acme, "/bouton")] = CADRE_BOUTON
    m.serveur.routes[("autre.test", "/bouton")] = BOUTON


def boite(m):
    return (m.ecran.fenetres("^(Print|Imprimer)$") or [None])[0]


def refermer_les_boites(m, duree):
    """Pendant duree secondes, chaque boîte d'impression qui s'ouvre est refermée par Échap,
    sur la boîte elle-même (la page ne reçoit aucune touche). Rend leur nombre."""
    vues, fin = 0, time.monotonic() + duree
    while time.monotonic() < fin:
        b = boite(m)
        if b:
            vues += 1
            time.sleep(0.5)
            m.ecran.focaliser(b)
            m.ecran.touches("Escape")
            m.attendre(lambda: boite(m) is None, 15, "boîte d'impression refermée")
        time.sleep(0.1)
    return vues


def ouvrir(m, page):
    # Par un second lancement, sans toucher la page : aucun geste sur la vue.
    subprocess.run([m.a.ixo, "ixo://acme" + page], env=m.env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=20)
    m.attendre(lambda: m.requetes(m.hote_acme, page), 15, f"page {page}")


def DEROULER(m):
    # « Imprimer dans un fichier » écrit dans le dossier courant d'ixo : celui du monde.
    ici = os.getcwd()
    m.ixo.binaire = os.path.abspath(m.ixo.binaire)
    os.chdir(m.chemin())
    try:
        m.ixo.lancer("acme")
    finally:
        os.chdir(ici)
    f = m.fenetre(m.titre_acme)
    m.attendre(lambda: m.requetes("autre.test", "/rapport?appel=1"), 15, "premier window.print() du cadre")
    vues = refermer_les_boites(m, 9)
    appels = len([r for r in m.serveur.requetes if r[0] == "autre.test" and r[1].startswith("/rapport?appel=")])
    m.verifier(appels >= 12 and vues == 0,
               f"{appels} window.print() d'un cadre d'une autre origine sans geste : {vues} boîte(s)")

    ouvrir(m, "/bon")
    vues = refermer_les_boites(m, 16)
    m.verifier(vues == 2, f"une page qui rappelle window.print() : {vues} boîte(s) refermée(s), puis plus rien")

    ouvrir(m, "/bouton")
    time.sleep(1.5)
    m.ecran.focaliser(f)
    m.ecran.cliquer(f, 300, 150)
    m.attendre(lambda: boite(m), 15, "boîte d'impression sur un clic dans le cadre")
    vues = refermer_les_boites(m, 2)
    m.verifier(vues == 1, f"le bouton d'un cadre d'une autre origine, cliqué : {vues} boîte")

    # Pour de bon : l'imprimante choisie dans la boîte reçoit la page.
    time.sleep(3.5)
    m.ecran.focaliser(f)
    m.ecran.cliquer(f, 300, 150)
    b = m.attendre(lambda: boite(m), 15, "boîte d'impression")
    time.sleep(1)
    m.ecran.focaliser(b)
    m.ecran.cliquer(b, 120, 91)  # « Imprimer dans un fichier », en tête de liste
    time.sleep(1)
    largeur, hauteur = m.ecran.geometrie(b)
    m.ecran.cliquer(b, largeur - 60, hauteur - 28)  # « Imprimer »
    sortie = m.chemin("sortie.pdf")

    def imprimee():
        try:
            with open(sortie, "rb") as fic:
                return fic.read(5) == b"%PDF-" and os.path.getsize(sortie) > 1000
        except OSError:
            return False
    try:
        m.attendre(imprimee, 20, "le document imprimé")
    except Exception:
        pass
    m.verifier(imprimee(), "« Imprimer » dans la boîte imprime la page (sortie.pdf)")

    critiques = [l for l in m.journal().splitlines() if "Gtk-CRITICAL" in l]
    m.verifier(not critiques, f"refermer la boîte par Échap ne laisse aucun Gtk-CRITICAL ({critiques[:1]})")
    m.verifier(m.ixo.proc.poll() is None, "ixo tourne toujours")
