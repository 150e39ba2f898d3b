"""Le zoom du menu Présentation par ses raccourcis et par Contrôle + molette, gardé pour
l'instance dans zoom.json ; puis la fin par Ctrl+Q et le redémarrage : l'instance retenue
s'ouvre, avec sa session, la taille de la fenêtre et son zoom."""
import os
import time


def PREPARER(m):
    m.retenir_acme()


def DEROULER(m):
    ecran = m.ecran
    f = m.lancer_sur_acme()
    zooms = os.path.join(m.reglages, "zoom.json")

    def largeurs(attendu):
        return [r for r in m.requetes(m.hote_acme, debut="/largeur?") if r[1] in attendu]

    # La largeur de la page en pixels CSS suit le facteur de zoom.
    largeur = ecran.geometrie(f)[0]
    for touche, facteur in (("ctrl+plus", 1.1), ("ctrl+0", 1.0), ("ctrl+minus", 0.9)):
        attendu = {"/largeur?l=%d" % (largeur / facteur + d) for d in (-1, 0, 1)}
        avant = len(largeurs(attendu))
        ecran.focaliser(f)
        ecran.touches(touche)
        vu = m.observer(lambda: len(largeurs(attendu)) > avant, 15)
        vues = [r[1].split("=")[1] for r in m.requetes(m.hote_acme, debut="/largeur?")]
        m.verifier(vu, f"{touche} donne un zoom de {facteur} (largeurs CSS vues : {vues})")
    ecran.touches("ctrl+0")
    m.attendre(lambda: os.path.exists(zooms), 10, "zoom.json")
    m.verifier(m.lire(zooms) == "{}", f"Ctrl+0 remet la taille réelle et l'oublie ({m.lire(zooms)!r})")

    # Contrôle + molette : un cran vers le haut agrandit d'un pas, vers le bas réduit d'un pas.
    ecran.focaliser(f)
    ecran.xdo("mousemove", "--window", str(f), "400", "400")
    for bouton, facteur, garde in (("4", 1.1, '{\n  "acme": 1.1\n}'), ("5", 1.0, "{}")):
        attendu = {"/largeur?l=%d" % (largeur / facteur + d) for d in (-1, 0, 1)}
        avant = len(largeurs(attendu))
        ecran.xdo("keydown", "ctrl", "click", bouton, "keyup", "ctrl")
        vu = m.observer(lambda: len(largeurs(attendu)) > avant, 15)
        gardee = m.observer(lambda: m.lire(zooms) == garde, 10)
        sens = "haut" if bouton == "4" else "bas"
        m.verifier(vu, f"Contrôle + molette ({sens}) donne un zoom de {facteur}")
        m.verifier(gardee, f"Contrôle + molette ({sens}) : zoom.json garde {garde!r} ({m.lire(zooms)!r})")

    # Deux pas : le fichier passe par 1.1 avant 1.2, au point décimal en français aussi (les pas
    # tombent sur la grille des dixièmes, sans la dérive des additions).
    ecran.focaliser(f)
    ecran.touches("ctrl+plus", "ctrl+plus")
    garde = '{\n  "acme": 1.2\n}'
    m.observer(lambda: m.lire(zooms) == garde, 10)
    m.verifier(m.lire(zooms) == garde, f"le zoom est gardé pour l'instance ({m.lire(zooms)!r})")
    ecran.xdo("windowsize", "--sync", str(f), "1000", "700", check=False)
    time.sleep(0.5)
    ecran.touches("ctrl+q")
    m.attendre(lambda: m.ixo.proc.poll() is not None, 15, "fin d'ixo par Ctrl+Q")
    m.verifier(m.ixo.proc.returncode == 0, "Ctrl+Q termine ixo normalement")

    # Redémarrage : l'instance retenue s'ouvre, la session aussi, la taille aussi, le zoom aussi.
    avant = len(m.requetes(m.hote_acme, "/"))
    avant_chargees = len(m.requetes(m.hote_acme, debut="/chargee?l="))
    m.ixo.lancer()
    f = m.fenetre(m.titre_acme)
    m.attendre(lambda: len(m.requetes(m.hote_acme, "/")) > avant, 15, "requête après redémarrage")
    m.verifier("session=jeton-acme" in m.requetes(m.hote_acme, "/")[-1][2], "le cookie de session survit au redémarrage")
    m.verifier(ecran.geometrie(f) == (1000, 700), f"la taille de la fenêtre est gardée ({ecran.geometrie(f)})")
    chargees = m.attendre(lambda: m.requetes(m.hote_acme, debut="/chargee?l=")[avant_chargees:], 15,
                          "largeur de la page après redémarrage")
    largeur_css = int(chargees[-1][1].split("=")[1])
    m.verifier(abs(largeur_css - 1000 / 1.2) <= 1,
               f"le zoom de l'instance revient au redémarrage ({largeur_css} px CSS pour 1000 px)")
