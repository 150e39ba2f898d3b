"""Les réglages de l'administrateur (ixo/admin.json des dossiers de $XDG_CONFIG_DIRS) : le
fichier d'un autre utilisateur, placé en premier, est écarté avec une ligne au journal ; celui de
root propose acme, que le premier lancement ouvre sans rien taper, sans offre d'ajout au menu.
Verrouillée ensuite, acme passe avant l'instance retenue (evil, une autre instance du service),
un lien vers evil est refusé en place puis au démarrage, et « Changer d'instance » montre un
accueil qui nomme acme seule ; config.json garde ses octets."""
import json
import os
import subprocess

ROUTES = {}


def dossiers(m):
    # Premier dans la liste : un dossier dont le fichier appartient à un autre utilisateur.
    return m.chemin("xdg-autre"), m.chemin("xdg")


def poser(m, dossier, reglages, proprietaire=0):
    fichier = os.path.join(dossier, "ixo", "admin.json")
    m.ecrire(fichier, json.dumps(reglages), 0o644)
    os.chown(fichier, proprietaire, proprietaire)
    for d in (os.path.dirname(fichier), dossier):
        os.chmod(d, 0o755)
    return fichier


def PREPARER(m):
    autre, racine = dossiers(m)
    m.fichier_autre = poser(m, autre, {"instance": "evil", "verrouillee": True}, proprietaire=1000)
    m.fichier_admin = poser(m, racine, {"instance": "acme", "proposerInstallation": False})
    m.env["XDG_CONFIG_DIRS"] = autre + ":" + racine
    # Sans ce marqueur, l'offre d'ajout au menu viendrait : seul l'administrateur la retient.
    os.remove(os.path.join(m.reglages, "ne-pas-installer"))


def DEROULER(m):
    d = m.domaine
    config = os.path.join(m.reglages, "config.json")
    entree = os.path.join(m.env["XDG_DATA_HOME"], "applications", "fr.ixo.Ixo.desktop")
    refus = f"« evil.{d} » n’a pas été ouverte : votre entreprise a réglé ixo sur l’instance « acme.{d} »."

    def texte_contient(f, morceau, delai=20):
        return m.attendre(lambda: (lambda t: t if morceau in t else None)(m.texte_page(f)), delai, morceau)

    def boites():
        return m.ecran.fenetres("^ixo$")

    # 1. Premier lancement, rien de retenu : l'instance proposée s'ouvre d'elle-même.
    m.ixo.lancer()
    f = m.fenetre(m.titre_acme)
    m.verifier(not m.requetes(m.hote_evil), "premier lancement : acme, proposée par l'administrateur, s'ouvre sans rien taper")
    ecarte = f"réglages d’administrateur ({m.fichier_autre}) : à l’utilisateur 1000, pas à root, ignoré"
    m.attendre(lambda: ecarte in m.journal(), 10, "la ligne du fichier écarté")
    m.verifier(True, "le fichier d'un autre utilisateur est écarté, avec une ligne au journal")
    m.verifier(json.loads(m.lire(config))["last"] == "acme", "ouverte ainsi, acme devient l'instance de l'utilisateur")
    # L'offre viendrait juste après la fenêtre : rien dans les secondes qui suivent.
    m.attendre(lambda: m.ecran.titre(f) == m.titre_acme and not boites(), 10, "fenêtre sans boîte")
    try:
        m.attendre(lambda: boites() or os.path.exists(entree), 3, "une offre d'ajout au menu")
        offerte = True
    except Exception:
        offerte = False
    m.verifier(not offerte and not os.path.exists(entree), "l'administrateur n'en veut pas : pas d'offre d'ajout au menu")
    m.ixo.arreter()

    # 2. Verrouillée : acme passe avant evil, que l'utilisateur avait retenue.
    poser(m, dossiers(m)[1], {"instance": "acme", "verrouillee": True, "proposerInstallation": False})
    retenus = '{\n  "last": "evil",\n  "recents": [\n    "evil",\n    "acme"\n  ]\n}'
    m.ecrire(config, retenus)
    m.ixo.lancer()
    f = m.fenetre(m.titre_acme)
    m.verifier(not m.requetes(m.hote_evil), "verrouillée : acme s'ouvre à la place de l'instance retenue")

    # Un lien vers evil reçu par un second lancement : refusé en place, rien n'est demandé à evil.
    second = subprocess.run([m.a.ixo, "ixo://evil/page"], env=m.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=20)
    m.attendre(lambda: "avis : Lien non ouvert — " + refus in m.journal(), 10, "l'avis du lien refusé")
    m.verifier(second.returncode == 0 and m.ecran.titre(f) == m.titre_acme and not m.requetes(m.hote_evil),
               "un lien vers une autre instance est refusé en place, l'instance reste")

    # « Changer d'instance » : l'accueil nomme acme, dit qui l'a réglée, et n'offre ni champ ni récentes.
    m.touche(f, "ctrl+shift+e")
    m.attendre(lambda: m.ecran.titre(f) == "ixo", 10, "l'accueil par Ctrl+Maj+E")
    m.ecran.capture(f, os.path.join(m.a.sortie, "e2e-accueil-verrouille.png"))  # avant la sélection du texte
    texte = texte_contient(f, "Votre entreprise a réglé ixo sur cette instance")
    m.verifier(f"acme.{d}" in texte.replace("\n", "").replace(" ", "") and "Instances récentes" not in texte
               and "evil" not in texte, "l'accueil verrouillé nomme acme seule, sans les récentes")
    # Entrée sur l'accueil verrouillé : acme, rien d'autre.
    m.ecran.focaliser(f)
    m.ecran.touches("Tab", "Return")
    m.attendre(lambda: m.ecran.titre(f) == m.titre_acme, 15, "acme rouverte par Entrée")
    m.verifier(True, "Entrée sur l'accueil verrouillé rouvre acme")
    m.verifier(m.lire(config) == retenus, "config.json garde ses octets : l'instance de l'entreprise n'y est pas écrite")
    m.ixo.arreter()

    # 3. Un lien vers evil au démarrage : l'accueil verrouillé dit pourquoi il n'a pas été ouvert.
    m.ixo.lancer("ixo://evil/page")
    f = m.fenetre("ixo")
    m.ecran.capture(f, os.path.join(m.a.sortie, "e2e-accueil-verrouille-refus.png"))
    texte = texte_contient(f, "n’a pas été ouverte")
    m.verifier(refus in texte.replace("\n", " ") and not m.requetes(m.hote_evil),
               "au démarrage, le lien vers une autre instance est refusé, en français, sans rien demander à evil")
    m.verifier(m.lire(config) == retenus, "config.json n'a toujours pas changé")
