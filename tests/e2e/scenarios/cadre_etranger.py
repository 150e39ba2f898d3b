"""Un cadre d'un autre site dans la page de l'instance, après un téléchargement : il poste 300
« afficherDL » et un « changer », puis lance la messagerie 31 fois sans clic. Rien n'est
révélé, l'instance reste, et la messagerie part une fois au plus (WebKitGTK ne dit pas quel
cadre navigue)."""
import os
import sys


def PREPARER(m):
    m.retenir_acme()


def DEROULER(m):
    e2e = sys.modules["__main__"]
    m.ixo.lancer()
    f = m.fenetre(m.titre_acme)
    m.attendre(lambda: m.requetes(m.hote_acme, "/"), 15, "page de l'instance")
    # Un fichier que « afficherDL » aurait à montrer.
    m.touche(f, "t")
    chemin = os.path.join(m.telechargements, "rapport.pdf")

    def telecharge():
        try:
            with open(chemin, "rb") as fic:
                return fic.read() == e2e.RAPPORT
        except FileNotFoundError:
            return False
    m.attendre(telecharge, 20, "rapport.pdf")

    m.touche(f, "i")
    m.attendre(lambda: m.requetes("autre.test", "/rapport?fini=cadre"), 20, "fin de l'attaque du cadre")
    m.verifier(not m.lire(m.chemin("montres.txt")), "les « afficherDL » d'un cadre intérieur ne révèlent rien")
    m.verifier(m.ecran.titre(f) == m.titre_acme, "le « changer » d'un cadre intérieur est ignoré")
    lancees = m.lire(m.chemin("messagerie.txt")).count("cadre@autre.test")
    m.verifier(lancees <= 1, f"31 liens mailto d'un cadre sans clic : {lancees} lancement(s) de la messagerie")
