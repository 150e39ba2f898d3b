"""Une fenêtre surgissante d'un autre site, ouverte depuis l'instance, tente de changer
l'instance, de l'oublier et d'en ouvrir une autre, mille fois : rien ne lui est accordé.
WebKitGTK donne aux vues liées les scripts et le gestionnaire de la vue qui les ouvre : la page
a de quoi poster, et même ixoChanger ; il lui manque le secret du pont."""
import os


def PREPARER(m):
    m.retenir_acme()


def DEROULER(m):
    m.ixo.lancer()
    f = m.fenetre(m.titre_acme)
    m.attendre(lambda: m.requetes(m.hote_acme, "/"), 15, "page de l'instance")
    reglages_avant = m.lire(os.path.join(m.reglages, "config.json"))
    m.touche(f, "p")
    m.attendre(lambda: m.requetes("autre.test", "/rapport?fini=attaque"), 25, "fin de l'attaque de la fenêtre surgissante")
    vus = [r[1] for r in m.requetes("autre.test", debut="/rapport?pont=")]
    m.verifier(len(vus) == 1, f"la page d'attaque a posté ses messages ({vus})")
    m.verifier(m.ecran.titre(f) == m.titre_acme, "la fenêtre principale reste sur l'instance")
    m.verifier(m.lire(os.path.join(m.reglages, "config.json")) == reglages_avant, "les réglages sont intacts")
    m.verifier(not m.requetes(m.hote_evil), "aucune autre instance n'est ouverte")
    fermee = m.observer(lambda: not m.ecran.fenetres("^ixo — autre\\.test$"), 10)
    m.verifier(fermee, "la fenêtre d'attaque se ferme d'elle-même")
