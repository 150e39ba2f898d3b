"""Premier lancement : la page d'accueil ; le nom tapé puis Entrée ouvre l'instance, le nom est
retenu dans config.json, et le premier chargement part sans cookie de session."""
import json
import os


def DEROULER(m):
    m.ixo.lancer()
    f = m.fenetre("ixo")
    m.ecran.capture(f, os.path.join(m.a.sortie, "e2e-accueil.png"))
    m.ouvrir_depuis_accueil(f, "acme", lambda: m.ecran.titre(f) == m.titre_acme)
    config = json.loads(m.lire(os.path.join(m.reglages, "config.json")))
    m.verifier(config["last"] == "acme" and config["recents"] == ["acme"], "le nom tapé est retenu dans config.json")
    m.attendre(lambda: m.requetes(m.hote_acme, "/"), 15, "requête de la page de l'instance")
    m.verifier(m.requetes(m.hote_acme, "/")[0][2] == "", "premier chargement sans cookie de session")
    m.ecran.capture(f, os.path.join(m.a.sortie, "e2e-instance.png"))
