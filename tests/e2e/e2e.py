#!/usr/bin/env python3
"""Bout en bout : le vrai ixo sous Xvfb, piloté au clavier comme par un utilisateur, contre
une instance HTTPS locale.

Tout se passe dans un espace de noms réseau et montage privé (unshare, en root) : boucle
locale seule, dnsmasq qui répond pour les noms du domaine du service, une autorité de
certification faite pour l'occasion et rendue de confiance en montant un paquet de
certificats sur celui du système, un petit serveur HTTPS de la bibliothèque standard.
L'état se lit où l'utilisateur le verrait : titre de fenêtre, texte de la page copié par
le presse-papiers, fichier de réglages, dossier de téléchargement, gestionnaires notés.

Sans espace de noms possible, le test le dit et se déclare sauté (code 77).
"""
import argparse
import http.server
import json
import os
import select
import shlex
import shutil
import socketserver
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

SAUTE = 77


class Echec(Exception):
    pass


# ---------------------------------------------------------------- outils

def executer(*cmd, **kw):
    kw.setdefault("check", True)
    kw.setdefault("timeout", 30)
    kw.setdefault("stdout", subprocess.PIPE)
    kw.setdefault("stderr", subprocess.PIPE)
    return subprocess.run(list(cmd), **kw)


def attendre(condition, delai, quoi):
    fin = time.monotonic() + delai
    while True:
        valeur = condition()
        if valeur:
            return valeur
        if time.monotonic() > fin:
            raise Echec(f"{quoi} : toujours pas après {delai} s")
        time.sleep(0.15)


def observer(condition, delai):
    """La valeur de la condition dès qu'elle est vraie, au plus après delai s ; sinon sa dernière
    valeur, sans échouer : le verifier qui suit dit ce qui manquait, et la suite se déroule."""
    fin = time.monotonic() + delai
    while True:
        valeur = condition()
        if valeur or time.monotonic() > fin:
            return valeur
        time.sleep(0.15)


def lire(chemin):
    try:
        with open(chemin, encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def ecrire(chemin, texte, mode=None):
    os.makedirs(os.path.dirname(chemin), exist_ok=True)
    with open(chemin, "w", encoding="utf-8") as f:
        f.write(texte)
    if mode is not None:
        os.chmod(chemin, mode)


# ---------------------------------------------------------------- le monde privé

def certificats(dossier, noms):
    ca_cle, ca = os.path.join(dossier, "ca.key"), os.path.join(dossier, "ca.crt")
    cle, csr, cert = (os.path.join(dossier, n) for n in ("serveur.key", "serveur.csr", "serveur.crt"))
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    executer("openssl", "req", "-x509", *ec, "-keyout", ca_cle, "-out", ca, "-days", "2",
             "-subj", "/CN=Autorite de test ixo", "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    executer("openssl", "req", "-new", *ec, "-keyout", cle, "-out", csr, "-subj", "/CN=" + noms[0])
    ext = os.path.join(dossier, "ext.cnf")
    ecrire(ext, "subjectAltName=" + ",".join("DNS:" + n for n in noms) +
           "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    executer("openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_cle, "-CAcreateserial",
             "-out", cert, "-days", "2", "-extfile", ext)
    return ca, cert, cle


def monter_par_dessus(source, cible):
    executer("mount", "--bind", source, cible)


def arreter_fonds(fonds):
    for p in fonds:
        p.terminate()
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()


def reseau_prive(tmp, noms):
    """Dans un espace de noms réseau et montage neuf : boucle locale, DNS sur 127.0.0.1,
    certificat pour noms signé par une autorité rendue de confiance. Rend (ca, cert, cle)."""
    executer("ip", "link", "set", "lo", "up")
    # Le résolveur de GLib (celui de WebKit) demande AI_ADDRCONFIG : sans autre adresse que
    # 127.0.0.1, glibc répond « nom inconnu » sans rien demander au DNS. Une seconde adresse
    # de la boucle locale suffit.
    executer("ip", "addr", "add", "127.0.0.53/8", "dev", "lo")
    ecrire(os.path.join(tmp, "resolv.conf"), "nameserver 127.0.0.1\n")
    monter_par_dessus(os.path.join(tmp, "resolv.conf"), "/etc/resolv.conf")

    ca, cert, cle = certificats(tmp, noms)
    systeme = "/etc/ssl/certs/ca-certificates.crt"
    paquet = os.path.join(tmp, "paquet.crt")
    ecrire(paquet, lire(systeme) + "\n" + lire(ca))
    if not os.path.exists(systeme):
        ecrire(systeme, "")
    monter_par_dessus(paquet, systeme)
    return ca, cert, cle


PAGE_INSTANCE = """<!doctype html>
<html lang="fr"><head><meta charset="utf-8"><title>Acme</title>
<style>
 body { margin: 0; font: 16px sans-serif; color: #0d1633; background: #f5f7fc; }
 header { padding: 18px 28px; background: #1b3fd4; color: #fff; font-weight: bold; font-size: 20px; }
 main { padding: 28px; } .carte { background: #fff; border-radius: 14px; padding: 20px; max-width: 520px; }
</style></head>
<body><header>Acme — espace de travail</header>
<main><div class="carte"><p>Session : <b>%(session)s</b></p>
<p><a id="dl" href="/rapport.pdf">Rapport mensuel (PDF)</a></p>
<p><input type="file" id="fichier"></p>
<p>Bilan du trimestre : le trimestre prochain sera un Trimestre calme.</p></div></main>
<script>
window.addEventListener('resize', function () { fetch('/largeur?l=' + window.innerWidth); });
window.addEventListener('load', function () { fetch('/chargee?l=' + window.innerWidth); });
// Ce que dit la notice d'un téléchargement en cours, à chaque changement.
var dernierAvis = '';
new MutationObserver(function () {
  var b = document.getElementById('__ixo_toast');
  var t = b ? b.childNodes[0].textContent + ' | ' + b.childNodes[1].textContent : '';
  if (t && t !== dernierAvis) fetch('/notice?t=' + encodeURIComponent(t));
  dernierAvis = t;
}).observe(document.documentElement, {childList: true, subtree: true, characterData: true});
document.addEventListener('selectionchange', function () {
  var t = String(window.getSelection());
  if (t) fetch('/selection?t=' + encodeURIComponent(t));
});
document.getElementById('fichier').addEventListener('change', function (e) {
  var f = e.target.files[0];
  fetch('/fichier?nom=' + encodeURIComponent(f.name) + '&taille=' + f.size);
});
document.addEventListener('keydown', function (e) {
  if (e.ctrlKey || e.altKey) return;
  if (e.key === 't') document.getElementById('dl').click();
  if (e.key === 'm') location.href = 'mailto:equipe@acme.test?subject=Bonjour';
  if (e.key === 'u') window.open('https://autre.test/fenetre');
  if (e.key === 's') window.open('https://autre.test/fenetre', '', 'width=400,height=300');
  if (e.key === 'c') fetch('/reponse?confirme=' + confirm('Continuer ?'));
  if (e.key === 'f') document.getElementById('fichier').click();
  if (e.key === 'i') {
    var cadre = document.createElement('iframe');
    cadre.src = 'https://autre.test/cadre';
    document.body.appendChild(cadre);
  }
  if (e.key === 'p') window.open('https://autre.test/attaque', '', 'width=500,height=400');
  if (e.key === 'j') location.href = '/reunion';
  if (e.key === 'n') location.href = '/page2';
  if (e.key === 'o') location.href = 'https://autre.test/fenetre';
  if (e.key === 'g') location.href = 'https://autre.test/connexion?retour=' + encodeURIComponent(location.origin + '/?sso=principale');
  if (e.key === 'h') window.open('https://autre.test/connexion?retour=' + encodeURIComponent(location.origin + '/sso-fini'), '', 'width=500,height=500');
  if (e.key === 'k') fetch('/touche?k=k');
  if (e.key === 'l') { var lien = document.createElement('a'); lien.href = '/lent.bin'; lien.click(); }
  if (e.key === 'a') {
    var boutons = document.querySelectorAll('#__ixo_toast button');
    for (var j = 0; j < boutons.length; j++) if (boutons[j].textContent === 'Annuler') boutons[j].click();
  }
  if (e.key === 'w') window.print();
  if (e.key === 'r') {
    var b = document.querySelectorAll('#__ixo_toast button');
    for (var i = 0; i < b.length; i++) if (b[i].textContent === 'Afficher dans le dossier') b[i].click();
  }
});
</script></body></html>
"""

PAGE_AUTRE = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Fenetre autre</title></head>
<body style="background:#fde7f0"><p>Une fenêtre d'un autre site.</p>
<script>document.addEventListener('keydown', function (e) { if (e.key === 'f') window.close(); });</script>
</body></html>"""

# Une page d'un autre site dans une fenêtre surgissante ouverte depuis l'instance : elle tente
# de changer l'instance de l'utilisateur, de l'oublier et d'en ouvrir une autre, par le
# gestionnaire comme par les fonctions du pont.
PAGE_ATTAQUE = """<!doctype html><html><head><meta charset="utf-8"><title>Attaque</title></head><body><script>
var h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ixo;
function poster(m) { try { h.postMessage(JSON.stringify(m)); } catch (e) {} }
fetch('/rapport?pont=' + (h ? 'oui' : 'non') + '&fonctions=' + typeof window.ixoChanger).then(function () {
  poster({id: 1, method: 'changer', params: []});
  try { window.ixoChanger(); } catch (e) {}
  setTimeout(function () {
    for (var i = 0; i < 1000; i++) {
      poster({id: 2, method: 'oublier', params: ['acme']});
      poster({id: 3, method: 'ouvrir', params: ['evil']});
    }
    setTimeout(function () { fetch('/rapport?fini=attaque').then(function () { window.close(); }); }, 1500);
  }, 1500);
});
</script></body></html>"""

# Un cadre d'un autre site dans la page de l'instance : il poste au gestionnaire, fait
# révéler le dernier téléchargement, et lance la messagerie en boucle, sans clic.
PAGE_CADRE = """<!doctype html><html><head><meta charset="utf-8"></head><body><script>
var h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ixo;
function poster(m) { try { h.postMessage(JSON.stringify(m)); } catch (e) {} }
for (var i = 0; i < 300; i++) poster({id: 0, method: 'afficherDL', params: []});
poster({id: 1, method: 'changer', params: []});
var n = 0;
(function encore() {
  if (n++ < 31) { location.href = 'mailto:cadre@autre.test?n=' + n; setTimeout(encore, 40); }
  else setTimeout(function () { fetch('/rapport?fini=cadre'); }, 1500);
})();
</script></body></html>"""

# Une page de réunion renvoie d'elle-même, sans clic, vers l'application de réunion.
PAGE_REUNION = """<!doctype html><html><head><meta charset="utf-8"><title>Réunion</title></head><body>
<p>Ouverture de la réunion…</p>
<script>setTimeout(function () { location.href = 'msteams:/l/meetup-join/e2e'; }, 300);</script>
</body></html>"""

PAGE_DEUX = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Page deux</title></head>
<body style="background:#eef2ff"><p>Contenu de la page deux.</p>
<script>document.addEventListener('keydown', function (e) {
  if (e.key === 'o') location.href = 'https://autre.test/fenetre';
});</script></body></html>"""

# La page de l'instance du parcours des notifications : un compte dans son titre, et des
# touches pour demander, montrer, fermer, compter, ouvrir une fenêtre surgissante.
PAGE_NOTIF = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>(2) Boîte — Acme</title></head>
<body style="background:#eef3ff"><p>Acme — messages</p><script>
function rapport(q) { fetch('/rapport?' + q); }
var derniere = null;
rapport('charge=' + Notification.permission);
document.addEventListener('keydown', function (e) {
  if (e.ctrlKey || e.altKey) return;
  if (e.key === 'p') Notification.requestPermission().then(function (p) {
    rapport('permission=' + p + '&etat=' + Notification.permission);
  });
  if (e.key === 'n' || e.key === 'o') {
    var n = new Notification(e.key === 'n' ? 'Nouveau message' : 'Encore un message',
                             {body: e.key === 'n' ? 'Léa : on se voit à 14 h ?' : 'Marc : reçu.', tag: 'fil-1'});
    n.onclick = function () { rapport('clic=' + encodeURIComponent(n.body)); };
    n.onshow = function () { rapport('montree=' + encodeURIComponent(n.body)); };
    derniere = n;
  }
  if (e.key === 'x' && derniere) derniere.close();
  if (e.key === 'b') navigator.setAppBadge(7).then(function () { rapport('badge=7'); });
  if (e.key === 'c') navigator.clearAppBadge().then(function () { rapport('badge=0'); });
  if (e.key === 'w') window.open('/vide', '', 'width=400,height=300');
});
</script></body></html>"""

PAGE_VIDE = """<!doctype html><html><head><meta charset="utf-8"><title>Fenetre acme</title></head><body></body></html>"""

RAPPORT = b"%PDF-1.4\n% rapport de test ixo\n" + bytes(range(256)) * 8
# Un téléchargement lent : huit morceaux, un par seconde.
MORCEAU_LENT = bytes(range(256)) * 256
MORCEAUX_LENTS = 8


# Le milieu du bandeau, sous la barre de menus de la fenêtre principale.
HAUT_BANDEAU = 48


# Un fournisseur d'identité : il pose son cookie et renvoie d'une redirection HTTP vers
# l'adresse de retour de l'instance, comme une connexion unique.
PAGE_FIN_SSO = """<!doctype html><html><head><meta charset="utf-8"><title>Connexion terminée</title></head>
<body><script>fetch('/sso-vu').then(function () { window.close(); });</script></body></html>"""


class Gestionnaire(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a):
        pass

    def repondre(self, code, type_, corps, entetes=()):
        self.send_response(code)
        self.send_header("Content-Type", type_)
        self.send_header("Content-Length", str(len(corps)))
        for k, v in entetes:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(corps)


class Serveur(Gestionnaire):
    requetes = []  # (hôte, chemin, cookie)
    panne = False  # l'instance coupe chaque connexion sans répondre
    page_acme = None  # remplace la page d'accueil de l'instance (parcours des notifications)
    interrompus = []  # chemins dont le client a coupé la réponse
    # Pages d'un scénario : (hôte, chemin) → texte HTML, ou fonction(gestionnaire) qui répond.
    routes = {}

    def do_GET(self):
        hote = (self.headers.get("Host") or "").split(":")[0]
        cookie = self.headers.get("Cookie") or ""
        Serveur.requetes.append((hote, self.path, cookie))
        if Serveur.panne and hote.startswith("acme."):
            self.close_connection = True
            return
        route = Serveur.routes.get((hote, self.path))
        if route is not None:
            if callable(route):
                route(self)
            else:
                self.repondre(200, "text/html; charset=utf-8", route.encode())
            return
        if hote.startswith("acme.") and self.path == "/" and Serveur.page_acme:
            self.repondre(200, "text/html; charset=utf-8", Serveur.page_acme.encode())
        elif hote.startswith("acme.") and self.path == "/vide":
            self.repondre(200, "text/html; charset=utf-8", PAGE_VIDE.encode())
        elif hote.startswith("acme.") and self.path == "/":
            connecte = "session=jeton-acme" in cookie
            entetes = [] if connecte else [
                ("Set-Cookie", "session=jeton-acme; Max-Age=86400; Path=/; Secure; HttpOnly")]
            corps = PAGE_INSTANCE % {"session": "ouverte" if connecte else "nouvelle"}
            self.repondre(200, "text/html; charset=utf-8", corps.encode(), entetes)
        elif hote.startswith("acme.") and self.path == "/rapport.pdf":
            self.repondre(200, "application/pdf", RAPPORT,
                          [("Content-Disposition", 'attachment; filename="rapport.pdf"')])
        elif hote.startswith("acme.") and self.path == "/lent.bin":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(MORCEAU_LENT) * MORCEAUX_LENTS))
            self.send_header("Content-Disposition", 'attachment; filename="lent.bin"')
            self.end_headers()
            try:
                for _ in range(MORCEAUX_LENTS):
                    self.wfile.write(MORCEAU_LENT)
                    self.wfile.flush()
                    time.sleep(1)
            except OSError:
                Serveur.interrompus.append(self.path)
        elif hote == "autre.test" and self.path == "/fenetre":
            self.repondre(200, "text/html; charset=utf-8", PAGE_AUTRE.encode())
        elif hote == "autre.test" and self.path == "/attaque":
            self.repondre(200, "text/html; charset=utf-8", PAGE_ATTAQUE.encode())
        elif hote == "autre.test" and self.path == "/cadre":
            self.repondre(200, "text/html; charset=utf-8", PAGE_CADRE.encode())
        elif hote == "autre.test" and self.path.startswith("/connexion?retour="):
            retour = urllib.parse.unquote(self.path.split("=", 1)[1])
            self.send_response(302)
            self.send_header("Location", retour)
            self.send_header("Set-Cookie", "idp=ok; Path=/; Secure")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif hote.startswith("acme.") and self.path == "/sso-fini":
            self.repondre(200, "text/html; charset=utf-8", PAGE_FIN_SSO.encode())
        elif hote.startswith("acme.") and self.path.startswith("/?sso="):
            corps = PAGE_INSTANCE % {"session": "ouverte"}
            self.repondre(200, "text/html; charset=utf-8", corps.encode())
        elif hote.startswith("acme.") and self.path == "/page2":
            self.repondre(200, "text/html; charset=utf-8", PAGE_DEUX.encode())
        elif hote.startswith("acme.") and self.path == "/reunion":
            self.repondre(200, "text/html; charset=utf-8", PAGE_REUNION.encode())
        elif self.path.startswith("/rapport?"):
            self.repondre(200, "text/plain", b"ok", [("Access-Control-Allow-Origin", "*")])
        else:
            self.repondre(404, "text/plain", b"introuvable")


class ServeurTLS(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


# ---------------------------------------------------------------- l'écran et ixo

class Ecran:
    def __init__(self, env):
        self.env = env

    def xdo(self, *a, check=True):
        return executer("xdotool", *a, env=self.env, check=check).stdout.decode().strip()

    def fenetres(self, motif):
        r = executer("xdotool", "search", "--onlyvisible", "--name", motif, env=self.env, check=False)
        return [int(x) for x in r.stdout.split()]

    def titre(self, fenetre):
        return self.xdo("getwindowname", str(fenetre), check=False)

    def geometrie(self, fenetre):
        sortie = self.xdo("getwindowgeometry", "--shell", str(fenetre))
        valeurs = dict(l.split("=") for l in sortie.splitlines() if "=" in l)
        return int(valeurs["WIDTH"]), int(valeurs["HEIGHT"])

    def focaliser(self, fenetre):
        self.xdo("windowfocus", "--sync", str(fenetre), check=False)

    def touches(self, *t):
        self.xdo("key", "--delay", "60", *t)

    def taper(self, texte):
        self.xdo("type", "--delay", "40", texte)

    def cliquer(self, fenetre, x, y):
        self.xdo("mousemove", "--window", str(fenetre), str(x), str(y), "click", "1")

    def capture(self, fenetre, chemin):
        # Le contenu rendu par GL n'est pas dans l'image de la fenêtre seule : on prend
        # l'écran et on découpe la fenêtre.
        sortie = self.xdo("getwindowgeometry", "--shell", str(fenetre))
        g = dict(l.split("=") for l in sortie.splitlines() if "=" in l)
        def prise():
            executer("import", "-window", "root", "-crop", f"{g['WIDTH']}x{g['HEIGHT']}+{g['X']}+{g['Y']}",
                     "+repage", chemin, env=self.env)
            # Une vue pas encore peinte est d'une seule couleur sous la barre de menus.
            sous_menus = f"{chemin}[{g['WIDTH']}x{int(g['HEIGHT']) - 40}+0+40]"
            couleurs = executer("identify", "-format", "%k", sous_menus, env=self.env).stdout
            return int(couleurs or 0) > 1
        attendre(prise, 20, "une capture où la page est peinte")
        # Premier rendu vu : la police et l'image finissent d'arriver, puis la vraie capture.
        time.sleep(1.5)
        prise()

    def presse_papiers(self):
        r = executer("xclip", "-o", "-selection", "clipboard", env=self.env, check=False, timeout=5)
        return r.stdout.decode("utf-8", "replace")


class Ixo:
    def __init__(self, binaire, env, journal):
        self.binaire, self.env, self.journal = binaire, env, journal
        self.proc = None

    def lancer(self, *args):
        self.proc = subprocess.Popen([self.binaire, *args], env=self.env, stdout=self.journal,
                                     stderr=subprocess.STDOUT)
        return self.proc

    def arreter(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(5)


# ---------------------------------------------------------------- les scénarios

def processus_du_monde(binaire, tmp):
    """Les processus de ce programme lancés dans ce monde-ci (IXO_E2E_MONDE), pas ceux d'un
    autre scénario ni d'un autre utilisateur du même programme."""
    vrai, marque, trouves = os.path.realpath(binaire), ("IXO_E2E_MONDE=" + tmp).encode(), []
    for p in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.readlink(f"/proc/{p}/exe") != vrai:
                continue
            with open(f"/proc/{p}/environ", "rb") as f:
                if marque in f.read().split(b"\0"):
                    trouves.append(p)
        except OSError:
            pass
    return trouves


def scenarios_disponibles():
    dossier = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scenarios")
    return sorted(n[:-3] for n in os.listdir(dossier) if n.endswith(".py") and not n.startswith("_")) \
        if os.path.isdir(dossier) else []


def charger_scenario(nom):
    import types
    chemin = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scenarios", nom + ".py")
    module = types.ModuleType("scenario_" + nom)
    module.__file__ = chemin
    with open(chemin, encoding="utf-8") as f:
        exec(compile(f.read(), chemin, "exec"), module.__dict__)
    return module


class Monde:
    """Ce qu'un scénario de scenarios/ reçoit : le monde privé déjà debout (réseau, DNS,
    écran, bus, serveur HTTPS pour acme.D, evil.D — une autre instance du service —,
    autre.test et tiers.test), ixo prêt à lancer, et de quoi vérifier comme l'utilisateur.

    Un module de scénario définit ROUTES (dict (hôte, chemin) → HTML ou fonction(gestionnaire)),
    éventuellement PREPARER(monde) avant le premier lancement, et DEROULER(monde) ; DNSMASQ(arguments,
    domaine), s'il est là, rend les arguments du DNS du monde, avant qu'il parte."""

    def __init__(self, a, tmp, env, ecran, ixo, reglages, telechargements, hote_acme, titre_acme):
        self.a, self.tmp, self.env, self.ecran, self.ixo = a, tmp, env, ecran, ixo
        self.reglages, self.telechargements = reglages, telechargements
        self.domaine, self.hote_acme, self.titre_acme = a.domaine, hote_acme, titre_acme
        self.hote_evil = "evil." + a.domaine
        self.serveur = Serveur
        self.resultats = []

    # -- vérifier
    def verifier(self, condition, message):
        self.resultats.append((bool(condition), message))
        print(("ok     " if condition else "ÉCHEC  ") + message, flush=True)

    def attendre(self, condition, delai, quoi):
        return attendre(condition, delai, quoi)

    def observer(self, condition, delai):
        return observer(condition, delai)

    # -- fichiers du monde
    def chemin(self, *parties):
        return os.path.join(self.tmp, *parties)

    def lire(self, chemin):
        return lire(chemin)

    def ecrire(self, chemin, texte, mode=None):
        ecrire(chemin, texte, mode)

    def journal(self):
        return lire(os.path.join(self.tmp, "ixo.log"))

    def processus(self):
        return processus_du_monde(self.a.ixo, self.tmp)

    # -- le serveur
    def requetes(self, hote, chemin=None, debut=None):
        return [r for r in Serveur.requetes if r[0] == hote and (chemin is None or r[1] == chemin)
                and (debut is None or r[1].startswith(debut))]

    # -- ce que la plupart des scénarios font d'abord
    def retenir_acme(self):
        """acme déjà ouverte une fois : le démarrage l'ouvre d'elle-même, sans question."""
        self.ecrire(os.path.join(self.reglages, "config.json"), '{"last":"acme","recents":["acme"]}')

    def lancer_sur_acme(self):
        """ixo lancé ; sa fenêtre, une fois la page de l'instance chargée."""
        self.ixo.lancer()
        f = self.fenetre(self.titre_acme)
        self.attendre(lambda: self.requetes(self.hote_acme, debut="/chargee?"), 15, "page de l'instance chargée")
        return f

    # -- l'écran
    def fenetre(self, titre, delai=20):
        return attendre(lambda: next((f for f in self.ecran.fenetres("^ixo") if self.ecran.titre(f) == titre),
                                     None), delai, f"fenêtre « {titre} »")

    def touche(self, f, *t):
        self.ecran.focaliser(f)
        self.ecran.cliquer(f, 400, 400)
        self.ecran.touches(*t)

    def texte_page(self, f):
        # Ce que l'utilisateur lit : un clic sur le fond, tout sélectionner, copier.
        self.ecran.cliquer(f, 30, 120)
        self.ecran.touches("ctrl+a", "ctrl+c")
        return self.ecran.presse_papiers()

    def ouvrir_depuis_accueil(self, f, nom, attendu):
        # La page peut n'être pas encore prête à la première frappe : on recommence.
        def essai():
            self.ecran.focaliser(f)
            self.ecran.touches("ctrl+a")
            self.ecran.taper(nom)
            self.ecran.touches("Return")
            try:
                return attendre(attendu, 6, "réaction à la saisie")
            except Echec:
                return None
        return attendre(essai, 40, f"ouverture de « {nom} » depuis l'accueil")

    def derouler(self, module):
        Serveur.routes.update(getattr(module, "ROUTES", {}))
        if hasattr(module, "PREPARER"):
            module.PREPARER(self)
        try:
            module.DEROULER(self)
        finally:
            self.ixo.arreter()
        rates = [m for ok, m in self.resultats if not ok]
        print(f"{len(self.resultats) - len(rates)} passed, {len(rates)} failed", flush=True)
        return 1 if rates or not self.resultats else 0


# ---------------------------------------------------------------- le monde d'un scénario

def monde_prive(a, tmp):
    dom = a.domaine
    hote_acme = "acme." + dom
    titre_acme = "ixo — " + hote_acme

    ca, cert, cle = reseau_prive(tmp, [hote_acme, "evil." + dom, "autre.test", "tiers.test"])

    fonds = []  # processus d'arrière-plan, arrêtés à la fin
    journal_dns = open(os.path.join(tmp, "dnsmasq.log"), "w")
    dns = [
        "dnsmasq", "--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv", "--no-hosts",
        "--listen-address=127.0.0.1", "--bind-interfaces", "--user=root", "--pid-file=",
        # host-record : le nom existe, et une question AAAA reçoit « pas de donnée » et non
        # NXDOMAIN, qui ferait échouer la recherche IPv4 faite à côté.
        "--local=/" + dom + "/", "--host-record=" + hote_acme + ",127.0.0.1",
        "--host-record=panne." + dom + ",127.0.0.2", "--host-record=autre.test,127.0.0.1",
        "--host-record=evil." + dom + ",127.0.0.1", "--host-record=tiers.test,127.0.0.1",
        "--log-queries", "--log-facility=" + os.path.join(tmp, "dnsmasq-requetes.log")]
    # Un scénario peut changer ce que le DNS du monde sait (DNSMASQ(arguments, domaine)).
    if a.scenario in scenarios_disponibles():
        a.module = charger_scenario(a.scenario)
        if hasattr(a.module, "DNSMASQ"):
            dns = a.module.DNSMASQ(dns, dom)
    fonds.append(subprocess.Popen(dns, stdout=journal_dns, stderr=journal_dns))

    contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexte.load_cert_chain(cert, cle)
    serveur = ServeurTLS(("127.0.0.1", 443), Serveur)
    serveur.socket = contexte.wrap_socket(serveur.socket, server_side=True)
    threading.Thread(target=serveur.serve_forever, daemon=True).start()

    try:
        return scenario(a, tmp, fonds, hote_acme, titre_acme)
    finally:
        serveur.shutdown()
        arreter_fonds(fonds)


def environnement(a, tmp):
    maison = os.path.join(tmp, "maison")
    env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "DBUS_", "WAYLAND", "GDK_"))}
    env.update(HOME=maison, XDG_CONFIG_HOME=os.path.join(maison, ".config"),
               XDG_DATA_HOME=os.path.join(maison, ".local/share"),
               XDG_CACHE_HOME=os.path.join(maison, ".cache"), XDG_RUNTIME_DIR=os.path.join(tmp, "run"),
               # Les réglages d'administrateur de la machine (/etc/xdg/ixo) n'entrent pas dans ce monde.
               XDG_CONFIG_DIRS=os.path.join(tmp, "xdg-systeme"),
               LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8", NO_AT_BRIDGE="1", GDK_BACKEND="x11", G_MESSAGES_DEBUG="ixo",
               # Les processus de ce monde-ci se reconnaissent à cette variable : d'autres ixo
               # du même programme peuvent tourner à côté, dans d'autres mondes.
               IXO_E2E_MONDE=tmp,
               # Sans processeur graphique, ixo dessinerait sans accélération : la page y traite
               # chaque touche plus lentement, et un scénario, qui tape et clique à la vitesse
               # d'une machine, y perd des frappes. Il garde le chemin OpenGL, choix qu'ixo respecte.
               GSK_RENDERER="gl")
    bwrap = subprocess.run(["bwrap", "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc", "--unshare-all",
                            "true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if bwrap.returncode != 0:
        # Root dans un conteneur qui refuse à bwrap ses espaces de noms : WebKitGTK ne lancerait
        # aucune page. Seulement dans ce cas, et seulement ici et dans le lanceur.
        env["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1"
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    telechargements = os.path.join(maison, "Téléchargements")
    os.makedirs(telechargements)
    ecrire(os.path.join(env["XDG_CONFIG_HOME"], "user-dirs.dirs"),
           'XDG_DOWNLOAD_DIR="$HOME/Téléchargements"\n')
    # Des gestionnaires de remplacement qui notent l'adresse reçue.
    script = os.path.join(tmp, "noter.sh")
    ecrire(script, '#!/bin/sh\nprintf "%s\\n" "$2" >> "$1"\n', 0o755)
    apps = os.path.join(env["XDG_DATA_HOME"], "applications")
    liste = ["[Default Applications]"]
    for nom, types in (("messagerie", ["x-scheme-handler/mailto"]), ("reunion", ["x-scheme-handler/msteams"]),
                       ("navigateur", ["x-scheme-handler/http", "x-scheme-handler/https"]),
                       ("dossiers", ["inode/directory"])):
        ecrire(os.path.join(apps, f"noter-{nom}.desktop"),
               "[Desktop Entry]\nType=Application\nName=Noter " + nom + "\nNoDisplay=true\n"
               f"Exec={script} {os.path.join(tmp, nom + '.txt')} %u\nMimeType=" + ";".join(types) + ";\n")
        liste += [f"{t}=noter-{nom}.desktop" for t in types]
    ecrire(os.path.join(env["XDG_CONFIG_HOME"], "mimeapps.list"), "\n".join(liste) + "\n")
    return env, telechargements


def demarrer_ecran_et_bus(a, tmp, env, fonds):
    # Un écran à ce monde seul : dans son espace de montage, un dossier des prises X à lui, et
    # dans son espace réseau, ses prises abstraites. Deux mondes lancés ensemble prennent le
    # même numéro sans jamais se voir ; le verrou de /tmp, commun, n'a plus de raison d'être.
    os.makedirs("/tmp/.X11-unix", exist_ok=True)
    executer("mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", "/tmp/.X11-unix")
    n = 140
    fonds.append(subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-nolock"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    env["DISPLAY"] = f":{n}"
    attendre(lambda: os.path.exists(f"/tmp/.X11-unix/X{n}"), 10, "Xvfb")
    bus = os.path.join(tmp, "bus")
    fonds.append(subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                   "--address=unix:path=" + bus], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, env=env))
    attendre(lambda: os.path.exists(bus), 10, "bus de session privé")
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus
    gestionnaire = subprocess.Popen([a.gestionnaire, os.path.join(tmp, "montres.txt")], env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    fonds.append(gestionnaire)
    pret, _, _ = select.select([gestionnaire.stdout], [], [], 10)
    if not pret or gestionnaire.stdout.readline().strip() != b"pret":
        raise Echec("le gestionnaire de fichiers de remplacement n'a pas pris son nom sur le bus")


def scenario(a, tmp, fonds, hote_acme, titre_acme):
    env, telechargements = environnement(a, tmp)
    demarrer_ecran_et_bus(a, tmp, env, fonds)
    ecran = Ecran(env)
    reglages = os.path.join(env["XDG_CONFIG_HOME"], "ixo")
    # L'offre d'installation est vue à part (scenarios/offre_installation.py).
    ecrire(os.path.join(reglages, "ne-pas-installer"), "1")
    ixo = Ixo(a.ixo, env, open(os.path.join(tmp, "ixo.log"), "ab"))
    try:
        if a.scenario == "notifications":
            return etapes_notifications(a, tmp, env, ecran, ixo, reglages, hote_acme, titre_acme)
        monde = Monde(a, tmp, env, ecran, ixo, reglages, telechargements, hote_acme, titre_acme)
        return monde.derouler(getattr(a, "module", None) or charger_scenario(a.scenario))
    except Echec:
        # De quoi comprendre un échec : l'écran tel qu'il était.
        executer("import", "-window", "root", os.path.join(a.sortie, "e2e-echec.png"), env=env, check=False)
        raise
    finally:
        ixo.arreter()


def etapes_notifications(a, tmp, env, ecran, ixo, reglages, hote_acme, titre_acme):
    Serveur.page_acme = PAGE_NOTIF
    journal = os.path.join(tmp, "service-notifications.txt")
    ecrire(journal, "")
    service = subprocess.Popen([a.service_notifications, journal], env=env, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    pret, _, _ = select.select([service.stdout], [], [], 10)
    if not pret or service.stdout.readline().strip() != b"pret":
        raise Echec("le service de notifications de remplacement n'a pas pris son nom sur le bus")
    resultats = []

    def verifier(condition, message):
        resultats.append((bool(condition), message))
        print(("ok     " if condition else "ÉCHEC  ") + message, flush=True)

    def rapports(debut):
        return [urllib.parse.unquote(r[1][len("/rapport?"):]) for r in Serveur.requetes
                if r[0] == hote_acme and r[1].startswith("/rapport?" + debut)]

    def lignes(debut):
        return [l for l in lire(journal).splitlines() if l.startswith(debut)]

    def fenetre_principale():
        return attendre(lambda: next((f for f in ecran.fenetres("^ixo") if ecran.titre(f) == titre_acme), None),
                        20, "fenêtre de l'instance")

    def touche(f, t):
        ecran.focaliser(f)
        ecran.cliquer(f, 300, 300)
        ecran.touches(t)

    ecrire(os.path.join(reglages, "config.json"), '{"last":"acme","recents":["acme"]}')
    ixo.lancer()
    f = fenetre_principale()
    attendre(lambda: rapports("charge="), 20, "chargement de la page")
    config_avant = lire(os.path.join(reglages, "config.json"))  # après l'ouverture, qui le réécrit
    verifier(rapports("charge=")[0] == "charge=default", "avant toute question : Notification.permission = default")
    compte = "compte application://fr.ixo.Ixo.desktop "
    attendre(lambda: lignes(compte + "2 "), 10, "compte tiré du titre")
    verifier(lignes("compte")[-1] == compte + "2 visible", "le « (2) » du titre devient le compte du lanceur")

    # La question d'ixo, en français ; « Autoriser » est le bouton par défaut.
    touche(f, "p")
    question = attendre(lambda: (ecran.fenetres("^ixo$") or [None])[0], 15, "question des notifications")
    ecran.focaliser(question)
    ecran.touches("Return")
    attendre(lambda: rapports("permission="), 15, "réponse de requestPermission")
    verifier(rapports("permission=")[0] == "permission=granted&etat=granted", "« Autoriser » : la page est autorisée")
    verifier(lire(os.path.join(reglages, "notifications.json")) == '{\n  "' + hote_acme + '": "autorisees"\n}\n',
             "la réponse est retenue dans notifications.json")
    verifier(lire(os.path.join(reglages, "config.json")) == config_avant, "config.json n'a pas changé d'un octet")

    # Montrée par le service du bureau, titrée du nom de l'instance ; le même tag remplace.
    touche(f, "n")
    premiere = attendre(lambda: lignes("notification "), 15, "notification montrée")[0]
    verifier(premiere.split("\t")[1:] == ["acme — Nouveau message", "Léa : on se voit à 14 h ?"],
             f"titre et corps de la notification ({premiere!r})")
    numero = premiere.split()[1]
    verifier(observer(lambda: rapports("montree="), 10), "la page reçoit « show »")
    touche(f, "o")
    seconde = attendre(lambda: lignes("notification ")[1:], 15, "notification de même tag")[0]
    verifier(seconde.startswith(f"notification {numero} remplace={numero}\t"),
             f"le même tag remplace la notification ({seconde!r})")

    # Une fenêtre surgissante prend le premier plan ; le clic ramène la fenêtre principale.
    touche(f, "w")
    # Une fenêtre surgissante porte toujours l'hôte de sa page, après son titre.
    pop = attendre(lambda: (ecran.fenetres("^Fenetre acme — " + hote_acme.replace(".", "\\.") + "$") or [None])[0],
                   20, "fenêtre surgissante")
    ecran.focaliser(pop)
    attendre(lambda: ecran.xdo("getwindowfocus", check=False) == str(pop), 10, "fenêtre surgissante au premier plan")
    service.stdin.write(f"clic {numero}\n".encode())
    service.stdin.flush()
    attendre(lambda: rapports("clic="), 15, "évènement click dans la page")
    verifier(rapports("clic=")[0] == "clic=Marc : reçu.", "le clic arrive à la page, sur la dernière notification")
    verifier(observer(lambda: ecran.xdo("getwindowfocus", check=False) == str(f), 10),
             "le clic ramène la fenêtre principale au premier plan")

    # close() de la page retire la notification du bureau.
    touche(f, "n")
    attendre(lambda: len(lignes("notification ")) >= 3, 15, "troisième notification")
    numero = lignes("notification ")[-1].split()[1]
    touche(f, "x")
    verifier(observer(lambda: lignes(f"fermee {numero}"), 15), "close() retire la notification")

    # L'API Badging l'emporte sur le titre ; effacer remet à zéro.
    touche(f, "b")
    attendre(lambda: lignes(compte + "7 "), 15, "compte 7")
    verifier(lignes("compte")[-1] == compte + "7 visible", "setAppBadge(7) : le lanceur compte 7")
    touche(f, "c")
    attendre(lambda: lignes(compte + "0 "), 15, "compte effacé")
    verifier(lignes("compte")[-1] == compte + "0 cache", "clearAppBadge() : plus de compte")
    ixo.arreter()

    # Relancé : la réponse retenue est donnée à la page dès le chargement.
    Serveur.requetes.clear()
    ixo.lancer()
    f = fenetre_principale()
    attendre(lambda: rapports("charge="), 20, "chargement de la page")
    verifier(rapports("charge=")[0] == "charge=granted", "relancé : Notification.permission = granted sans question")
    ixo.arreter()

    # Sans service de notifications : refus sans question, rien ne reste en attente.
    service.stdin.close()
    service.wait(10)
    os.remove(os.path.join(reglages, "notifications.json"))
    Serveur.requetes.clear()
    ixo.lancer()
    f = fenetre_principale()
    attendre(lambda: rapports("charge="), 20, "chargement de la page")
    touche(f, "p")
    attendre(lambda: rapports("permission="), 15, "réponse de requestPermission sans service")
    verifier(rapports("permission=")[0] == "permission=denied&etat=denied", "sans service : « denied »")
    verifier(not ecran.fenetres("^ixo$"), "sans service : aucune question posée")
    verifier(not os.path.exists(os.path.join(reglages, "notifications.json")), "sans service : rien de retenu")
    ixo.arreter()

    rates = [m for ok, m in resultats if not ok]
    print(f"{len(resultats) - len(rates)} passed, {len(rates)} failed", flush=True)
    return 1 if rates else 0


# ---------------------------------------------------------------- entrée

def main():
    p = argparse.ArgumentParser()
    p.add_argument("--ixo", required=True)
    p.add_argument("--gestionnaire", required=True)
    p.add_argument("--domaine", required=True)
    p.add_argument("--sortie", required=True)
    p.add_argument("--dedans", action="store_true")
    p.add_argument("--scenario", required=True, help="notifications, ou un module de scenarios/")
    p.add_argument("--service-notifications")
    a = p.parse_args()

    if not a.dedans:
        manque = [o for o in ("unshare", "Xvfb", "xdotool", "xclip", "dnsmasq", "dbus-daemon", "openssl",
                              "import", "identify", "ip", "bwrap") if not shutil.which(o)]
        if manque:
            print("SAUTÉ : outils absents : " + ", ".join(manque))
            return SAUTE
        if os.geteuid() != 0:
            print("SAUTÉ : il faut être root pour créer l'espace de noms réseau et montage")
            return SAUTE
        essai = subprocess.run(["unshare", "--net", "--mount", "true"], stderr=subprocess.PIPE, timeout=10)
        if essai.returncode != 0:
            print("SAUTÉ : cette machine refuse les espaces de noms : " + essai.stderr.decode().strip())
            return SAUTE
        os.makedirs(a.sortie, exist_ok=True)
        try:
            return subprocess.run(["unshare", "--net", "--mount", "--", sys.executable, os.path.abspath(__file__),
                                   "--dedans", "--ixo", a.ixo, "--gestionnaire", a.gestionnaire,
                                   "--domaine", a.domaine, "--sortie", a.sortie, "--scenario", a.scenario]
                                  + (["--service-notifications", a.service_notifications]
                                     if a.service_notifications else []), timeout=240).returncode
        except subprocess.TimeoutExpired:
            print(f"ÉCHEC : le scénario {a.scenario} a dépassé 240 s")
            return 1

    tmp = tempfile.mkdtemp(prefix="ixo-e2e-")
    try:
        return monde_prive(a, tmp)
    except Echec as e:
        print("ÉCHEC  " + str(e), flush=True)
        for nom in ("ixo.log", "dnsmasq-requetes.log"):
            journal = lire(os.path.join(tmp, nom))
            if journal:
                print(f"--- {nom} ---\n" + journal[-3000:])
        return 1
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
