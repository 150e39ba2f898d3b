"""Le serveur de l'instance tombe : un lien interne montre la page d'erreur en place, à la même
adresse, sans quitter l'instance ; le serveur revenu, la page demandée revient d'elle-même, avec
l'astuce du premier lancement, qui paraît sur les pages du service."""
import os
import time


def PREPARER(m):
    m.retenir_acme()


def DEROULER(m):
    ecran = m.ecran
    f = m.lancer_sur_acme()
    time.sleep(1)

    m.serveur.panne = True
    m.touche(f, "n")
    m.attendre(lambda: m.requetes(m.hote_acme, "/page2"), 15, "essai de /page2")
    texte = m.attendre(lambda: (lambda t: t if "Page indisponible" in t else None)(m.texte_page(f)), 15,
                       "page d'erreur en place")
    m.verifier(m.hote_acme in texte and "Réessayer" in texte and "Changer d’instance" in texte,
               "la page d'erreur nomme l'hôte et offre « Réessayer » et « Changer d’instance »")
    m.verifier(ecran.titre(f) == m.titre_acme, "l'échec d'un lien ne ramène pas l'accueil")
    time.sleep(1)  # la carte a fini d'apparaître
    ecran.capture(f, os.path.join(m.a.sortie, "e2e-erreur.png"))
    essais = len(m.requetes(m.hote_acme, "/page2"))
    m.serveur.panne = False
    m.attendre(lambda: len(m.requetes(m.hote_acme, "/page2")) > essais, 15, "nouvel essai de lui-même")
    texte = m.observer(lambda: (lambda t: t if "page deux" in t else None)(m.texte_page(f)), 15) or ""
    m.verifier("Contenu de la page deux." in texte, "le serveur revenu, la page demandée revient d'elle-même")
    m.verifier("Gardez ixo à portée de main" in texte, "l'astuce du premier lancement paraît sur les pages du service")
