"""Ctrl+P : la boîte d'impression du bureau, annulée par Échap ; window.print() de la page
ouvre la même. La page ne peut en rouvrir une qu'après trois secondes."""
import time


def PREPARER(m):
    m.retenir_acme()


def DEROULER(m):
    ecran = m.ecran
    f = m.lancer_sur_acme()

    def boite_impression():
        return (ecran.fenetres("^(Print|Imprimer)$") or [None])[0]
    for geste, quoi in (("ctrl+p", "Ctrl+P"), ("w", "window.print()")):
        m.touche(f, geste)
        boite = m.attendre(boite_impression, 20, f"boîte d'impression par {quoi}")
        ecran.focaliser(boite)
        ecran.touches("Escape")
        fermee = m.observer(lambda: boite_impression() is None, 15)
        m.verifier(fermee and m.ixo.proc.poll() is None, f"{quoi} ouvre la boîte d'impression, Échap l'annule")
        time.sleep(3.2)  # la page ne peut en rouvrir une qu'après trois secondes
