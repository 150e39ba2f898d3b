"""Ctrl+F : la barre de recherche trouve le mot (casse ignorée) et dit combien ; Entrée
sélectionne le mot trouvé dans la page ; un mot absent donne « Aucun résultat » ; Échap ferme
la barre et rend le clavier à la page."""
import os
import time


def PREPARER(m):
    m.retenir_acme()


def DEROULER(m):
    ecran = m.ecran
    f = m.lancer_sur_acme()
    m.touche(f, "ctrl+f")
    time.sleep(0.5)
    ecran.taper("trimestre")
    compte = m.observer(lambda: "recherche : 3 résultats" in m.journal(), 15)
    m.verifier(compte, "Ctrl+F trouve « trimestre » et annonce « 3 résultats »")
    ecran.touches("Return", "Return")
    trouve = m.observer(lambda: [r for r in m.requetes(m.hote_acme) if r[1].lower() == "/selection?t=trimestre"], 10)
    m.verifier(trouve, "le mot trouvé est sélectionné dans la page")
    ecran.capture(f, os.path.join(m.a.sortie, "e2e-recherche.png"))
    ecran.taper("zzz")
    aucun = m.observer(lambda: "recherche : Aucun résultat" in m.journal(), 15)
    m.verifier(aucun, "un mot absent donne « Aucun résultat »")
    ecran.touches("Escape")
    time.sleep(0.5)
    ecran.touches("k")
    recue = m.observer(lambda: m.requetes(m.hote_acme, "/touche?k=k"), 10)
    m.verifier(recue, "Échap ferme la barre et rend le clavier à la page")
