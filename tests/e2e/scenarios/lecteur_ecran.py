"""Ce qu'un lecteur d'écran trouve d'ixo et ce qu'il y fait, par le bus d'accessibilité du monde
(AT-SPI) : l'offre d'installation, le bandeau d'une page d'ailleurs (cadenas, hôte, boutons),
l'avis d'un téléchargement venu d'ailleurs, la barre de recherche et son compte. Chaque contrôle
se trouve par son rôle et son nom, et les boutons s'actionnent par leur action AT-SPI, sans
pointeur ni clavier."""
import json
import os
import re
import subprocess
import time

APPLI = "fr.ixo.Ixo"
AIDE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "atspi.py")
# python3-pyatspi est un paquet du python de Debian.
PYTHON_DEBIAN = "/usr/bin/python3"

PAGE_ACME = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Acme</title></head>
<body><p>Bonjour de la part d'Acme. Acme vous souhaite une bonne journée.</p><script>
document.addEventListener('keydown', function (e) {
  fetch('/touche?' + encodeURIComponent(e.key));
  if (e.key === 'e') location.href = 'https://evil.' + location.hostname.split('.').slice(1).join('.') + '/';
});
</script></body></html>"""

PAGE_EVIL = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Evil</title></head>
<body><p>Une autre instance</p><script>
document.addEventListener('keydown', function (e) {
  if (e.key === 'd') { var a = document.createElement('a'); a.href = '/bilan.pdf'; a.click(); }
});
</script></body></html>"""


def bilan(g):
    g.repondre(200, "application/pdf", b"%PDF-1.4\n% bilan\n", [("Content-Disposition", 'attachment; filename="bilan.pdf"')])


def PREPARER(m):
    m.serveur.routes[(m.hote_acme, "/")] = PAGE_ACME
    m.serveur.routes[(m.hote_evil, "/")] = PAGE_EVIL
    m.serveur.routes[(m.hote_evil, "/bilan.pdf")] = bilan
    # Le bus d'accessibilité, que les autres mondes laissent de côté pour aller plus vite.
    m.env.pop("NO_AT_BRIDGE", None)
    # L'offre d'installation se montre au lancement : c'est elle que le lecteur d'écran lit d'abord.
    os.remove(m.reglages + "/ne-pas-installer")
    m.ecrire(m.reglages + "/config.json", '{"last":"acme","recents":["acme"]}')


def lecteur(m, *args):
    r = subprocess.run([PYTHON_DEBIAN, AIDE, *args], env=m.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       timeout=60)
    try:
        return json.loads(r.stdout.decode() or "null")
    except ValueError:
        return None


def arbre(m):
    return lecteur(m, "arbre", APPLI) or []


def trouve(m, role, nom, description=None):
    """Le premier élément de ce rôle (ou d'un de ces rôles) et de ce nom (texte ou motif), attendu
    au plus 15 s."""
    roles = (role,) if isinstance(role, str) else role

    def cherche():
        for e in arbre(m):
            if e["role"] in roles and (nom.fullmatch(e["nom"]) if hasattr(nom, "fullmatch") else e["nom"] == nom):
                if description is None or (description.search(e["description"]) if hasattr(description, "search")
                                           else e["description"] == description):
                    return e
        return None
    try:
        return m.attendre(cherche, 15, f"« {nom} » ({role}) pour le lecteur d'écran")
    except Exception:
        # De quoi comprendre : ce que le lecteur d'écran voyait.
        with open(os.path.join(m.a.sortie, "atspi-echec.json"), "w", encoding="utf-8") as s:
            json.dump(arbre(m), s, ensure_ascii=False, indent=1)
        return None


def absent(m, role, nom):
    try:
        return m.attendre(lambda: not any(e["role"] == role and e["nom"] == nom for e in arbre(m)), 10,
                          f"« {nom} » ({role}) parti")
    except Exception:
        return False


def DEROULER(m):
    if subprocess.run([PYTHON_DEBIAN, "-c", "import pyatspi"], stderr=subprocess.DEVNULL).returncode != 0:
        m.verifier(False, "python3-pyatspi manque (outils/installer.sh l'installe)")
        return
    m.ixo.lancer()
    f = m.fenetre(m.titre_acme)

    # L'offre d'installation : la question, ses deux boutons, et « Plus tard » actionné par AT-SPI.
    question = trouve(m, "dialog", "Ajouter ixo au menu des applications ?")
    m.verifier(question and question["description"].startswith("ixo apparaîtra parmi vos applications"),
               f"l'offre d'installation s'annonce par sa question, son texte en description ({question})")
    for bouton in ("Ajouter", "Plus tard"):
        m.verifier(trouve(m, "push button", bouton), f"l'offre d'installation se lit : « {bouton} », un bouton")
    m.verifier(lecteur(m, "activer", APPLI, "push button", "Plus tard"), "« Plus tard » actionné par le lecteur d'écran")
    m.attendre(lambda: os.path.exists(m.reglages + "/ne-pas-installer"), 10, "le refus retenu")
    m.verifier(absent(m, "push button", "Plus tard"), "l'offre refusée s'en va, et le refus est retenu")

    # Une autre instance : le bandeau, lu contrôle par contrôle.
    m.ecran.focaliser(f)
    m.ecran.touches("e")
    m.attendre(lambda: "bandeau principal : " + m.hote_evil in m.journal(), 20, "bandeau de l'autre instance")
    m.verifier(trouve(m, ("image", "icon"), "Connexion chiffrée"),
               "le cadenas du bandeau se lit « Connexion chiffrée »")
    hote = trouve(m, "label", m.hote_evil)
    m.verifier(hote and hote["description"] == "Connexion chiffrée",
               f"l'hôte du bandeau se lit en entier, avec sa sécurité ({hote})")
    m.verifier(trouve(m, "push button", "Ouvrir dans le navigateur"), "« Ouvrir dans le navigateur », un bouton")
    revenir = trouve(m, "push button", "Revenir à l’instance")
    m.verifier(revenir and "click" in revenir["actions"], f"« Revenir à l’instance », un bouton qui s'actionne ({revenir})")

    # Un téléchargement de cette page d'ailleurs : l'avis d'ixo, hors de la page, est une alerte
    # qui dit le fichier ; « Fermer » l'actionne par AT-SPI.
    m.ecran.touches("d")
    m.attendre(lambda: "avis : Fichier enregistré" in m.journal(), 20, "avis du téléchargement")
    avis = trouve(m, ("alert", "notification"), "Avis d’ixo")
    m.verifier(avis and "bilan.pdf" in avis["description"], f"l'avis est une alerte qui dit le fichier ({avis})")
    m.verifier(trouve(m, "push button", "Afficher dans le dossier"), "l'action de l'avis, un bouton")
    m.verifier(lecteur(m, "activer", APPLI, "push button", "Fermer"), "« Fermer » l'avis par le lecteur d'écran")
    m.verifier(absent(m, "push button", "Afficher dans le dossier"), "l'avis fermé s'en va")

    # « Revenir à l’instance » actionné par AT-SPI : la fenêtre revient à l'instance.
    m.verifier(lecteur(m, "activer", APPLI, "push button", "Revenir à l’instance"), "« Revenir à l’instance » actionné")
    m.attendre(lambda: m.ecran.titre(f) == m.titre_acme, 15, "retour à l'instance")
    m.verifier(True, "la vue est revenue à l'instance")

    # La recherche : le champ se nomme, son compte se lit avec lui, la fermeture se nomme et
    # s'actionne ; le clavier revient alors à la page.
    time.sleep(1)
    m.ecran.focaliser(f)
    m.ecran.touches("ctrl+f")
    time.sleep(0.5)
    m.ecran.taper("Acme")
    compte = re.compile(r"\d+ résultats?")
    champ = trouve(m, "entry", "Rechercher dans la page", compte)
    m.verifier(champ, f"le champ de recherche se nomme, et dit son compte ({champ})")
    resultat = trouve(m, "label", compte)
    m.verifier(resultat and champ and resultat["nom"] == champ["description"] == "2 résultats",
               f"le compte se lit aussi à côté du champ ({resultat})")
    m.verifier(lecteur(m, "activer", APPLI, "push button", "Fermer la recherche"),
               "« Fermer la recherche » actionné par le lecteur d'écran")
    time.sleep(0.5)
    avant = len(m.requetes(m.hote_acme, debut="/touche?k"))
    m.ecran.touches("k")
    m.attendre(lambda: len(m.requetes(m.hote_acme, debut="/touche?k")) > avant, 10, "la touche dans la page")
    m.verifier(True, "la recherche fermée, le clavier est revenu à la page")
    m.ecran.capture(f, os.path.join(m.a.sortie, "lecteur-ecran.png"))
