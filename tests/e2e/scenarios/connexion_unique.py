"""Une connexion par un fournisseur d'identité (autre.test pose son cookie et renvoie d'une
redirection HTTP vers l'instance), dans la fenêtre principale puis dans une fenêtre
surgissante : rien n'est bloqué, le retour arrive sur l'instance."""
import time


def PREPARER(m):
    m.retenir_acme()


def DEROULER(m):
    ecran = m.ecran
    f = m.lancer_sur_acme()

    m.touche(f, "g")
    m.attendre(lambda: m.requetes(m.hote_acme, "/?sso=principale"), 15, "retour du fournisseur d'identité")
    m.verifier(m.requetes("autre.test", debut="/connexion?"), "la fenêtre principale passe par le fournisseur d'identité")
    titre = m.observer(lambda: ecran.titre(f) == m.titre_acme, 15)
    m.verifier(titre, f"le retour de connexion reprend le titre de l'instance ({ecran.titre(f)!r})")
    time.sleep(1)
    m.touche(f, "h")
    m.attendre(lambda: m.requetes(m.hote_acme, "/sso-vu"), 20, "connexion dans la fenêtre surgissante")
    fermee = m.observer(lambda: not ecran.fenetres("^Connexion terminée$") and not ecran.fenetres("^ixo — autre"), 15)
    m.verifier(fermee and ecran.titre(f) == m.titre_acme, "la connexion par fenêtre surgissante aboutit et se ferme")
