"""Dans la barre de recherche, les raccourcis d'édition (Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z)
agissent sur le champ qui a le clavier, pas sur la page ; dans la page, sur la page."""
import subprocess
import time

MARQUE = "(rien de copié)"

PAGE = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Texte</title></head>
<body style="background:#f4f6ff"><p>Bonjour tout le monde, voici la page de l'instance.</p></body></html>"""


def PREPARER(m):
    m.serveur.routes[(m.hote_acme, "/texte")] = PAGE
    # acme déjà ouverte une fois : le lien y mène sans question.
    m.ecrire(m.reglages + "/config.json", '{"last":"acme","recents":["acme"]}')


def DEROULER(m):
    m.ixo.lancer("https://" + m.hote_acme + "/texte")
    f = m.fenetre(m.titre_acme)
    m.attendre(lambda: m.requetes(m.hote_acme, "/texte"), 20, "page /texte demandée")
    time.sleep(1)
    m.ecran.focaliser(f)
    m.touche(f, "ctrl+f")
    time.sleep(0.5)
    m.ecran.taper("Bonjour")
    time.sleep(0.3)

    def copie(touches, avant):
        # Le presse-papiers d'abord posé : on attend que le dernier raccourci y ait écrit, même
        # quand il y écrit ce qui s'y trouvait déjà.
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=avant.encode(), env=m.env, timeout=5)
        m.ecran.touches(*touches)
        try:
            m.attendre(lambda: m.ecran.presse_papiers() != avant, 5, "une copie")
        except Exception:
            pass  # rien de copié : la ligne le dira
        return m.ecran.presse_papiers()

    # Chaque ligne part de ce que la précédente a laissé dans le champ, avec ce presse-papiers.
    cas = [
        ("Ctrl+A puis Ctrl+C copient tout le champ, pas la page", ("ctrl+a", "ctrl+c"), MARQUE, "Bonjour"),
        ("Ctrl+A puis une frappe remplacent le texte du champ", ("ctrl+a", "z", "u", "t", "ctrl+a", "ctrl+c"), MARQUE,
         "zut"),
        ("Ctrl+X coupe le champ", ("ctrl+a", "ctrl+x"), MARQUE, "zut"),
        ("Ctrl+V colle dans le champ", ("ctrl+v", "ctrl+v", "ctrl+a", "ctrl+c"), "zut", "zutzut"),
        # GTK défait d'un coup les deux collages qui se suivent : le champ revient vide, comme après
        # Ctrl+X. Relu avec une frappe de plus, un champ vide ne copiant rien.
        ("Ctrl+Z défait dans le champ", ("ctrl+z", "exclam", "ctrl+a", "ctrl+c"), MARQUE, "!"),
    ]
    for quoi, touches, avant, attendu in cas:
        vu = copie(touches, avant)
        m.verifier(vu == attendu, f"{quoi} ({vu!r})")

    # Barre refermée, le clavier revient à la page : Ctrl+A y sélectionne la page.
    m.ecran.touches("Escape")
    time.sleep(0.3)
    page = m.texte_page(f)
    m.verifier("Bonjour tout le monde" in page, f"dans la page, Ctrl+A puis Ctrl+C copient la page ({page!r})")
