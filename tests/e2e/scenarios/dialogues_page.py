"""Les dialogues de la page : confirm() dans une boîte « ixo » (OK donne vrai, Échap faux), et le
choix d'un fichier par le dialogue du bureau, dont la page reçoit le fichier choisi."""
import subprocess
import time
import urllib.parse


def PREPARER(m):
    m.retenir_acme()


def DEROULER(m):
    ecran = m.ecran
    f = m.lancer_sur_acme()

    for touche, attendu in (("Return", "true"), ("Escape", "false")):
        m.touche(f, "c")
        boite = m.attendre(lambda: (ecran.fenetres("^ixo$") or [None])[0], 15, "boîte de confirmation")
        ecran.focaliser(boite)
        ecran.touches(touche)
        chemin = "/reponse?confirme=" + attendu
        reponse = m.observer(lambda: m.requetes(m.hote_acme, chemin), 15)
        m.verifier(reponse, f"confirm() répond {attendu} après {touche}")

    # Le chemin arrive par le presse-papiers : Ctrl+V doit coller dans le dialogue, pas dans la page.
    piece = m.chemin("piece jointe.txt")
    m.ecrire(piece, "bonjour")
    m.touche(f, "f")
    choix = m.attendre(lambda: (ecran.fenetres("^Choisir un fichier$") or [None])[0], 15, "dialogue de choix")
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=piece.encode(), env=m.env, timeout=10,
                   check=True)
    ecran.focaliser(choix)
    time.sleep(0.5)
    ecran.taper("/")
    ecran.touches("ctrl+a", "ctrl+v", "Return")
    recu = "/fichier?nom=" + urllib.parse.quote("piece jointe.txt", safe="") + "&taille=7"
    m.verifier(m.observer(lambda: m.requetes(m.hote_acme, recu), 15), "le fichier choisi arrive dans la page")
