"""Un refus des notifications se lève dans le menu ixo : l'élément « Notifications de « acme » »
suit l'instance affichée (grisé sur l'accueil), sa coche la réponse retenue, et la page voit le
oui une fois rechargée. Le menu est lu et choisi par le bus de session, comme le fait le bureau."""
import json
import os
import time

PAGE = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Boîte</title></head>
<body style="background:#eef3ff"><p>Acme — messages</p><script>
fetch('/rapport?charge=' + Notification.permission);
document.addEventListener('keydown', function (e) {
  if (e.key === 'w') window.open('/vide', '', 'width=400,height=300');
});
</script></body></html>"""

ACTION = "notifications-instance"


def PREPARER(m):
    m.serveur.routes[(m.hote_acme, "/notif")] = PAGE
    # acme déjà ouverte une fois : le lien y mène sans question.
    m.ecrire(m.reglages + "/config.json", '{"last":"acme","recents":["acme"]}')
    m.ecrire(os.path.join(m.reglages, "notifications.json"), json.dumps({m.hote_acme: "refusees"}))


def DEROULER(m):
    fichier = os.path.join(m.reglages, "notifications.json")

    def bus(*args):
        r = m.attendre(lambda: _appel(m, *args), 10, "réponse d'ixo sur le bus")
        return r

    def etat():
        # ((actif, signature '', [<état>]),)
        sortie = bus("--object-path", "/fr/ixo/Ixo", "--method", "org.gtk.Actions.Describe", ACTION).replace(" ", "")
        return sortie.startswith("((true,"), "[<true>]" in sortie

    def titres_menu():
        return bus("--object-path", "/fr/ixo/Ixo/menus/menubar", "--method", "org.gtk.Menus.Start",
                   "[" + ",".join(str(n) for n in range(40)) + "]")

    def charges():
        return [r[1] for r in m.requetes(m.hote_acme, debut="/rapport?charge=")]

    m.ixo.lancer("https://" + m.hote_acme + "/notif")
    f = m.fenetre(m.titre_acme)
    m.attendre(lambda: charges(), 20, "la page dit sa permission")
    # WebKitGTK dit « default » ou « denied » d'un refus donné au démarrage du processus web.
    m.verifier(charges() in (["/rapport?charge=denied"], ["/rapport?charge=default"]),
               f"refus retenu : la page n'a pas la permission ({charges()})")
    m.verifier("'Notifications de « acme »'" in titres_menu(), "le menu ixo nomme l'instance affichée")
    m.verifier(etat() == (True, False), f"l'élément est actif et décoché après un refus ({etat()})")

    # Une fenêtre surgissante de la page partage son processus : le rechargement la ferme.
    m.touche(f, "w")
    m.attendre(lambda: m.ecran.fenetres("^Fenetre acme"), 20, "la fenêtre surgissante")

    # Le refus levé : retenu tout de suite, coché, et la page rechargée dans un nouveau processus.
    bus("--object-path", "/fr/ixo/Ixo", "--method", "org.gtk.Actions.Activate", ACTION, "[]", "{}")
    m.attendre(lambda: "autorisees" in m.lire(fichier), 10, "le oui retenu")
    m.verifier(json.loads(m.lire(fichier)) == {m.hote_acme: "autorisees"}, "le oui remplace le refus")
    m.verifier(etat() == (True, True), f"l'élément est coché ({etat()})")
    boite = m.attendre(lambda: next((w for w in m.ecran.fenetres("^ixo$") if m.ecran.geometrie(w)[0] < 820), None),
                       15, "la proposition de recharger")
    m.ecran.focaliser(boite)
    m.ecran.touches("Return")
    m.attendre(lambda: len(charges()) >= 2, 20, "la page rechargée")
    m.verifier(charges()[1] == "/rapport?charge=granted", f"rechargée, la page voit granted ({charges()})")
    m.verifier(not [w for w in m.ecran.fenetres("^Fenetre acme")], "la fenêtre surgissante de la page est fermée")

    # De nouveau refusées : retenu, décoché ; rien à recharger, ixo ne montre plus rien.
    bus("--object-path", "/fr/ixo/Ixo", "--method", "org.gtk.Actions.Activate", ACTION, "[]", "{}")
    m.attendre(lambda: "refusees" in m.lire(fichier), 10, "le non retenu")
    m.verifier(etat() == (True, False), f"l'élément est décoché ({etat()})")
    time.sleep(1)
    m.verifier(not [w for w in m.ecran.fenetres("^ixo$") if m.ecran.geometrie(w)[0] < 820],
               "un refus ne propose pas de recharger")

    # Sur l'accueil, pas d'instance affichée : l'élément est grisé et ne nomme personne.
    bus("--object-path", "/fr/ixo/Ixo", "--method", "org.gtk.Actions.Activate", "changer-instance", "[]", "{}")
    m.fenetre("ixo")
    m.attendre(lambda: etat()[0] is False, 10, "l'élément grisé")
    menu = titres_menu()
    m.verifier("'Notifications'" in menu and "Notifications de" not in menu,
               "sur l'accueil, l'élément s'appelle « Notifications » et ne nomme pas d'instance")
    avant = m.lire(fichier)
    bus("--object-path", "/fr/ixo/Ixo", "--method", "org.gtk.Actions.Activate", ACTION, "[]", "{}")
    time.sleep(0.5)
    m.verifier(m.lire(fichier) == avant, "grisé, l'élément ne change rien")


def _appel(m, *args):
    import subprocess
    r = subprocess.run(["gdbus", "call", "--session", "--dest", "fr.ixo.Ixo", *args], env=m.env,
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10)
    return r.stdout.decode() if r.returncode == 0 else None
