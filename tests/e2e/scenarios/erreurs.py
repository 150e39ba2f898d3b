"""Les échecs vus par l'utilisateur : un certificat qu'aucune autorité de confiance n'a signé
(au démarrage, puis en place), une panne du serveur dont les essais n'ajoutent rien à
l'historique, et le processus web de la vue principale qui s'arrête deux fois dans la minute."""
import os
import signal
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import http.server

ROUTES = {}

# Ce qui arrive sur l'hôte au certificat inconnu : les poignées de main comptées, sans
# requête HTTP puisque ixo refuse le certificat.
poignees = []


class ServeurCertificatInconnu(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def get_request(self):
        poignees.append(time.monotonic())
        return super().get_request()


def PREPARER(m):
    e2e = sys.modules["__main__"]
    # panne.D répond sur 127.0.0.2 : une autre autorité, que le système ne connaît pas.
    dossier = m.chemin("autre-autorite")
    os.makedirs(dossier)
    _, cert, cle = e2e.certificats(dossier, ["panne." + m.domaine])
    contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexte.load_cert_chain(cert, cle)
    serveur = ServeurCertificatInconnu(("127.0.0.2", 443), m.serveur)
    serveur.socket = contexte.wrap_socket(serveur.socket, server_side=True)
    threading.Thread(target=serveur.serve_forever, daemon=True).start()
    m.serveur.routes[(m.hote_acme, "/vers-panne")] = (
        "<!doctype html><meta charset=utf-8><title>Vers panne</title><p>Départ.</p>"
        "<script>setTimeout(function () { location.href = 'https://panne." + m.domaine + "/'; }, 400);</script>")


def descendants(pid):
    enfants = {}
    for p in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{p}/stat") as f:
                champs = f.read().rsplit(")", 1)[1].split()
            enfants.setdefault(int(champs[1]), []).append(int(p))
        except OSError:
            pass
    tous, file = [], [pid]
    while file:
        for e in enfants.get(file.pop(), []):
            tous.append(e)
            file.append(e)
    return tous


def processus_web(m):
    """Les processus web de l'ixo lancé par ce scénario."""
    trouves = []
    for p in descendants(m.ixo.proc.pid):
        try:
            with open(f"/proc/{p}/comm") as f:
                if f.read().strip().startswith("WebKitWebProces"):
                    trouves.append(p)
        except OSError:
            pass
    return trouves


def second_lancement(m, *args):
    subprocess.run([m.a.ixo, *args], env=m.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)


def DEROULER(m):
    d, acme, titre_acme = m.domaine, m.hote_acme, m.titre_acme
    sortie = m.a.sortie

    def texte_contient(f, *morceaux, delai=20):
        return m.attendre(lambda: (lambda t: t if all(x in t for x in morceaux) else None)(m.texte_page(f)),
                          delai, " et ".join(morceaux))

    def montre(f, *morceaux, delai=20):
        # Comme texte_contient, sans échouer : le verifier qui suit le dit.
        return bool(m.observer(lambda: (lambda t: t if all(x in t for x in morceaux) else None)(m.texte_page(f)),
                               delai))

    # 1. Au démarrage, l'instance présente un certificat inconnu : l'accueil le dit en français.
    m.ixo.lancer("panne")
    f = m.fenetre("ixo")
    attendu = ("Impossible d’ouvrir l’instance : le certificat de sécurité du serveur n’est pas reconnu ; "
               "la connexion n’est pas sécurisée et ixo ne l’ouvrira pas.")
    texte = texte_contient(f, "Impossible d’ouvrir l’instance")
    m.verifier(attendu in texte, "au démarrage, le certificat refusé est dit tel quel : « " + attendu + " »")
    m.verifier("Unacceptable" not in texte, "pas de texte anglais du moteur sur l'accueil")
    m.ecran.capture(f, os.path.join(sortie, "e2e-accueil-certificat.png"))

    # 2. L'instance acme, puis une panne de son serveur pendant un lien : notre page en place,
    # plusieurs essais, puis la page revient ; un seul retour arrière quitte la page.
    def ouvrir_acme():
        # Le champ par Tab depuis le fond, comme accueil_erreurs ; la page peut tarder à la frappe.
        m.ecran.focaliser(f)
        m.ecran.cliquer(f, 30, 120)
        m.ecran.touches("Tab", "ctrl+a")
        m.ecran.taper("acme")
        m.ecran.touches("Return")
        try:
            return m.attendre(lambda: m.ecran.titre(f) == titre_acme, 6, "instance acme ouverte")
        except Exception:
            return None
    m.attendre(ouvrir_acme, 40, "ouverture d'acme depuis l'accueil")
    texte_contient(f, "Bilan du trimestre")
    m.serveur.panne = True
    m.touche(f, "n")
    texte = texte_contient(f, "Page indisponible", "Réessayer maintenant")
    m.verifier("Nouvel essai dans" in texte, "la page dit quand vient l'essai suivant")
    m.verifier("Le problème semble venir du serveur" in texte, "la page dit que le serveur est en cause")
    m.ecran.capture(f, os.path.join(sortie, "e2e-erreur-serveur.png"))
    m.attendre(lambda: len(m.requetes(acme, "/page2")) >= 3, 30, "trois essais de /page2")
    m.serveur.panne = False
    m.verifier(montre(f, "Contenu de la page deux.", delai=40) and len(m.requetes(acme, "/page2")) >= 3,
               "le serveur revenu, la page revient d'elle-même après plusieurs essais")
    m.ecran.focaliser(f)
    m.ecran.touches("alt+Left")
    texte = texte_contient(f, "Bilan du trimestre")
    m.verifier("page deux" not in texte, "un seul retour arrière quitte la page qui avait échoué")

    # 3. En place : un lien vers l'hôte au certificat inconnu montre ce qu'il est, sans boucle.
    avant = len(poignees)
    second_lancement(m, "https://" + acme + "/vers-panne")
    texte = texte_contient(f, "Connexion non sécurisée", "Ouvrir dans le navigateur")
    m.verifier("panne." + d + " présente un certificat de sécurité" in texte,
               "la page nomme l'hôte et dit que la connexion n'est pas sécurisée")
    m.ecran.capture(f, os.path.join(sortie, "e2e-certificat.png"))
    time.sleep(10)
    essais = len(poignees) - avant
    m.verifier(essais <= 2, f"pas d'essais en boucle sur le certificat refusé ({essais} connexion(s) en 10 s)")

    # 4. Le processus web de la vue principale s'arrête : la page revient d'elle-même ; une
    # seconde fois dans la minute, notre page, et « Recharger » la ramène.
    second_lancement(m, "acme")
    texte_contient(f, "Bilan du trimestre")
    premiers = processus_web(m)
    m.verifier(bool(premiers), f"processus web de la vue trouvés ({premiers})")
    # Chaque document de l'instance chargé le dit au serveur (/chargee), même tiré du cache.
    def charges():
        return len(m.requetes(acme, debut="/chargee"))
    vues = charges()
    for p in premiers:
        os.kill(p, signal.SIGKILL)
    rechargee = m.observer(lambda: charges() > vues, 20)
    m.verifier(rechargee and montre(f, "Bilan du trimestre"), "le processus arrêté une fois, la page revient d'elle-même")
    time.sleep(1)
    for p in processus_web(m):
        os.kill(p, signal.SIGKILL)
    texte = texte_contient(f, "La page s’est arrêtée", "Recharger")
    m.verifier(acme in texte, "arrêtée deux fois dans la minute : notre page, qui nomme l'hôte")
    m.ecran.capture(f, os.path.join(sortie, "e2e-page-arretee.png"))
    vues = charges()
    time.sleep(3)
    m.verifier(charges() == vues, "pas de rechargement en boucle")
    # Au clavier : le premier bouton de la page, depuis le fond, est « Recharger ».
    m.ecran.focaliser(f)
    m.ecran.cliquer(f, 30, 120)
    m.ecran.touches("Tab", "Return")
    rechargee = m.observer(lambda: charges() > vues, 20)
    m.verifier(rechargee and montre(f, "Bilan du trimestre"), "« Recharger » ramène la page")
