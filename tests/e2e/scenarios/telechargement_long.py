"""Un téléchargement dont le nom suggéré fait 250 octets : WebKitGTK l'écrit sous
« <nom>.wkdownload » (261 octets, plus que ce qu'un nom de fichier permet) et il se
perdait. Il arrive sous un nom raccourci à 244 octets, extension gardée."""
import os

NOM = "Compte-rendu " + "a" * 233 + ".pdf"  # 250 octets
CONTENU = b"%PDF-1.4\n% compte rendu\n" + bytes(range(256)) * 4

PAGE = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Acme</title></head>
<body><a id="dl" href="/compte-rendu" style="font-size:40px">Compte rendu</a></body></html>"""


def fichier(g):
    g.repondre(200, "application/pdf", CONTENU, [("Content-Disposition", f'attachment; filename="{NOM}"')])


def PREPARER(m):
    m.serveur.routes[(m.hote_acme, "/")] = PAGE
    m.serveur.routes[(m.hote_acme, "/compte-rendu")] = fichier


def DEROULER(m):
    assert len(NOM.encode()) == 250
    attendu = "Compte-rendu " + "a" * 227 + ".pdf"  # 244 octets
    m.ixo.lancer("acme")
    f = m.fenetre(m.titre_acme)
    m.ecran.focaliser(f)
    m.ecran.cliquer(f, 100, 40)
    chemin = os.path.join(m.telechargements, attendu)

    def arrive():
        try:
            with open(chemin, "rb") as fic:
                return fic.read() == CONTENU
        except OSError:
            return False
    try:
        m.attendre(arrive, 20, "le fichier au nom raccourci")
    except Exception:
        pass
    longueurs = [len(n.encode()) for n in os.listdir(m.telechargements)]
    m.verifier(arrive(), f"le téléchargement arrive sous un nom de 244 octets (noms de {longueurs} octets)")
    m.verifier(not [n for n in os.listdir(m.telechargements) if n.endswith(".wkdownload")], "aucun fichier partiel")
