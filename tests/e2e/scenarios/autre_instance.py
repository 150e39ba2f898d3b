"""Une autre instance du service (evil.D, qu'un attaquant peut posséder) atteinte depuis
l'instance de l'utilisateur, par un lien puis par une fenêtre surgissante : elle porte son
propre hôte au titre et au bandeau, et n'a la caméra que si l'utilisateur le dit ; l'instance,
elle, l'a sans question. Caméra et micro simulés par le moteur (IXO_CAPTURE_SIMULEE)."""
import time

# Chaque page demande la caméra dès son chargement et dit au serveur ce qu'elle a obtenu.
CAMERA = """<script>
navigator.mediaDevices.getUserMedia({video: true, audio: true}).then(function (f) {
  f.getTracks().forEach(function (p) { p.stop(); });
  fetch('/capture?r=accordee');
}, function (e) { fetch('/capture?r=' + encodeURIComponent(e.name)); });
</script>"""

PAGE_ACME = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Acme</title></head>
<body><p>Acme</p>""" + CAMERA + """<script>
var evil = 'https://evil.' + location.hostname.split('.').slice(1).join('.') + '/';
document.addEventListener('keydown', function (e) {
  if (e.key === 'e') location.href = evil;
  if (e.key === 'p') window.open(evil + 'fenetre', '', 'width=420,height=320');
});
</script></body></html>"""

# La page de l'autre instance se donne le titre de l'instance de l'utilisateur.
PAGE_EVIL = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>ixo — acme</title></head>
<body><p>Connexion Acme</p>""" + CAMERA + "</body></html>"


def PREPARER(m):
    m.serveur.routes[(m.hote_acme, "/")] = PAGE_ACME
    m.serveur.routes[(m.hote_evil, "/")] = PAGE_EVIL
    m.serveur.routes[(m.hote_evil, "/fenetre")] = PAGE_EVIL
    m.env["IXO_CAPTURE_SIMULEE"] = "1"
    m.ecrire(m.reglages + "/ne-pas-installer", "1")
    m.ecrire(m.reglages + "/config.json", '{"last":"acme","recents":["acme"]}')


def captures(m, hote):
    return [r[1].split("=", 1)[1] for r in m.requetes(hote, debut="/capture?")]


def question(m):
    return (m.ecran.fenetres("^ixo$") or [None])[0]


def DEROULER(m):
    m.ixo.lancer()
    f = m.fenetre(m.titre_acme)
    # L'instance : la caméra sans question.
    m.attendre(lambda: captures(m, m.hote_acme), 20, "caméra demandée par l'instance")
    m.verifier(captures(m, m.hote_acme) == ["accordee"] and question(m) is None,
               f"l'instance a la caméra sans question ({captures(m, m.hote_acme)})")

    # Un lien vers l'autre instance : son hôte au titre et au bandeau, pas celui de l'instance.
    m.touche(f, "e")
    titre = m.attendre(lambda: (lambda t: t if t != m.titre_acme else None)(m.ecran.titre(f)), 15, "titre de evil")
    m.verifier(titre == "ixo — " + m.hote_evil, f"l'autre instance porte son propre hôte au titre ({titre!r})")
    bandeau = m.observer(lambda: "bandeau principal : " + m.hote_evil in m.journal(), 10)
    m.verifier(bandeau, "le bandeau nomme l'autre instance")
    # Sa caméra : la question d'ixo, en français ; refusée, la page le sait, la réponse est retenue.
    boite = m.attendre(lambda: question(m), 15, "question de la caméra pour evil")
    m.verifier(not captures(m, m.hote_evil), "aucune caméra avant la réponse de l'utilisateur")
    m.ecran.focaliser(boite)
    m.ecran.touches("Escape")
    m.attendre(lambda: captures(m, m.hote_evil), 15, "réponse à la page de evil")
    m.verifier(captures(m, m.hote_evil) == ["NotAllowedError"], f"refusée ({captures(m, m.hote_evil)})")
    retenu = m.lire(m.reglages + "/capture.json")
    m.verifier(retenu == '{\n  "' + m.hote_evil + '": "refusee"\n}\n', f"le refus est retenu ({retenu!r})")

    # Une fenêtre surgissante de l'autre instance, ouverte de l'instance : son hôte au titre,
    # le refus retenu lui vaut, sans nouvelle question.
    m.ecran.focaliser(f)
    m.ecran.touches("ctrl+bracketleft")
    m.attendre(lambda: m.ecran.titre(f) == m.titre_acme, 15, "retour sur l'instance")
    m.touche(f, "p")
    pop = m.observer(lambda: (m.ecran.fenetres("^ixo — " + m.hote_evil.replace(".", "\\.") + "$") or [None])[0], 20)
    m.verifier(pop, "la fenêtre surgissante de l'autre instance porte son hôte, pas son titre")
    m.attendre(lambda: len(captures(m, m.hote_evil)) >= 2, 15, "caméra demandée par la fenêtre surgissante")
    m.verifier(captures(m, m.hote_evil)[1] == "NotAllowedError" and question(m) is None,
               f"la fenêtre surgissante n'a pas la caméra, sans question ({captures(m, m.hote_evil)})")
    m.verifier(m.lire(m.reglages + "/config.json") == '{\n  "last": "acme",\n  "recents": [\n    "acme"\n  ]\n}',
               "config.json n'a pas changé")

    # Au clavier seul : F6 passe de la page au bandeau, Entrée confie la page au navigateur, et
    # la vue revient d'où l'on venait.
    m.ecran.focaliser(pop)
    m.ecran.touches("ctrl+w")
    m.attendre(lambda: not m.ecran.fenetres("^ixo — " + m.hote_evil.replace(".", "\\.") + "$"), 10,
               "fenêtre surgissante fermée")
    m.touche(f, "e")
    m.attendre(lambda: m.ecran.titre(f) == "ixo — " + m.hote_evil, 15, "de nouveau sur evil")
    time.sleep(0.5)
    m.ecran.focaliser(f)
    m.ecran.touches("F6", "Return")
    confie = m.attendre(lambda: m.lire(m.chemin("navigateur.txt")), 10, "la page confiée au navigateur")
    m.verifier(confie.strip() == "https://" + m.hote_evil + "/", f"F6 puis Entrée : « Ouvrir dans le navigateur » ({confie.strip()})")
    revenue = m.observer(lambda: m.ecran.titre(f) == m.titre_acme, 10)
    m.verifier(revenue, f"la vue revient à l'instance, d'où l'on venait ({m.ecran.titre(f)!r})")
