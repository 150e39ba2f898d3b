"""Les téléchargements d'une session : un nom unique dans le dossier de l'utilisateur, le
bouton de la notice qui montre le fichier, un téléchargement lent dont la notice suit
l'avancement et que « Annuler » arrête sans rien laisser, et Fenêtre → Téléchargements lu et
choisi par le bus de session comme le ferait le menu du bureau."""
import os
import sys
import time
import urllib.parse


def PREPARER(m):
    m.retenir_acme()


def DEROULER(m):
    e2e = sys.modules["__main__"]
    ecran = m.ecran
    m.ixo.lancer()
    f = m.fenetre(m.titre_acme)
    m.attendre(lambda: m.requetes(m.hote_acme, "/"), 15, "page de l'instance")

    # Nom unique dans le dossier de téléchargement de l'utilisateur.
    m.ecrire(os.path.join(m.telechargements, "rapport.pdf"), "déjà là")
    m.touche(f, "t")
    chemin = os.path.join(m.telechargements, "rapport (1).pdf")

    def telecharge():
        try:
            with open(chemin, "rb") as fic:
                return fic.read() == e2e.RAPPORT
        except FileNotFoundError:
            return False
    m.verifier(m.observer(telecharge, 20), "le téléchargement arrive sous un nom unique")
    m.verifier(m.lire(os.path.join(m.telechargements, "rapport.pdf")) == "déjà là", "le fichier existant est intact")
    time.sleep(1.1)  # la seconde de la fenêtre des gestes passée

    # Le bouton de la notice montre le fichier par le gestionnaire de fichiers du bureau.
    uri_rapport = "file://" + urllib.parse.quote(chemin, safe="/!$&'()*+,;=:@")
    ecran.touches("r")
    montres = m.observer(lambda: m.lire(m.chemin("montres.txt")), 15)
    m.verifier(montres.splitlines() == [uri_rapport], f"ShowItems reçoit le fichier ({montres.strip()})")

    # Un téléchargement lent : la notice de la page montre son avancement, « Annuler » l'arrête,
    # ne laisse aucun fichier partiel et ne touche à rien d'autre.
    def notices():
        return [urllib.parse.unquote(r[1].split("=", 1)[1]) for r in m.requetes(m.hote_acme, debut="/notice?t=")]
    deja = set(os.listdir(m.telechargements))
    m.touche(f, "l")

    def pourcents():
        debut = "Téléchargement en cours | lent.bin — "
        return [int(n[len(debut):-2]) for n in notices() if n.startswith(debut) and n.endswith("\u00a0%")]
    m.attendre(lambda: [p for p in pourcents() if p >= 25], 20, "avancement dans la notice")
    vus = pourcents()
    m.verifier(vus == sorted(vus) and len(set(vus)) >= 2 and max(vus) < 100,
               f"la notice montre l'avancement, mis à jour sur place ({vus} %)")
    ecran.capture(f, os.path.join(m.a.sortie, "e2e-telechargement.png"))
    ecran.touches("a")
    coupe = m.observer(lambda: "/lent.bin" in m.serveur.interrompus, 15)
    m.verifier(coupe, "« Annuler » arrête le téléchargement (le serveur voit la réponse coupée)")
    time.sleep(1)
    m.verifier(set(os.listdir(m.telechargements)) == deja,
               f"aucun fichier partiel, rien d'autre touché ({sorted(set(os.listdir(m.telechargements)) ^ deja)})")
    m.verifier(not [n for n in notices() if n.startswith("Téléchargement interrompu")],
               "pas d'avis d'échec pour un téléchargement annulé")

    # Fenêtre → Téléchargements : les téléchargements de la session et leur état ; seul le
    # terminé se montre dans le gestionnaire de fichiers.
    def bus(*args):
        return e2e.executer("gdbus", "call", "--session", "--dest", "fr.ixo.Ixo", *args, env=m.env,
                            check=False).stdout.decode()
    menus = bus("--object-path", "/fr/ixo/Ixo/menus/menubar", "--method", "org.gtk.Menus.Start",
                "[" + ",".join(str(n) for n in range(40)) + "]")
    m.verifier("'Téléchargements'" in menus and "'lent.bin — annulé'" in menus
               and "'rapport (1).pdf — terminé'" in menus,
               "Fenêtre → Téléchargements liste « rapport (1).pdf — terminé » et « lent.bin — annulé »")
    montres_avant = m.lire(m.chemin("montres.txt"))
    for numero in (2, 99, 1):  # annulé, inconnu, terminé
        bus("--object-path", "/fr/ixo/Ixo", "--method", "org.gtk.Actions.Activate", "afficher-telechargement",
            f"[<uint64 {numero}>]", "{}")
    m.observer(lambda: m.lire(m.chemin("montres.txt")) != montres_avant, 15)
    time.sleep(0.5)
    nouveaux = m.lire(m.chemin("montres.txt"))[len(montres_avant):].splitlines()
    m.verifier(nouveaux == [uri_rapport], f"choisir le terminé le montre, et lui seul ({nouveaux})")
