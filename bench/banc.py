#!/usr/bin/env python3
"""Mesures d'ixo (édition Linux) côte à côte avec une fenêtre WebKitGTK nue et Chromium en mode
application, sous Xvfb, contre une copie locale d'une page d'instance réaliste.

Pour chaque scénario (page d'accueil au premier lancement, instance retenue ouverte
directement) et chaque concurrent, lancé à tour de rôle (ordre tourné à chaque tour) :
  - temps du lancement du processus à l'événement « load » de la page ;
  - temps du lancement aux premiers pixels de la page à l'écran (l'écran Xvfb est guetté
    jusqu'à ce que le bleu de la page y couvre une surface) ;
  - mémoire de tout l'arbre de processus une fois la page chargée (somme des PSS).
Puis les micro-mesures Google Benchmark (vérification d'un nom, décision de démarrage) et
ce qu'ixo occupe sur le disque.

Tout se passe dans un espace de noms réseau et montage privé (unshare, en root) : boucle
locale seule, dnsmasq pour le domaine du service, une autorité de certification de
l'occasion, un serveur HTTPS de la bibliothèque standard sur le port 443.
"""
import argparse
import json
import os
import shutil
import signal
import socket
import ssl
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ICI = os.path.dirname(os.path.abspath(__file__))
RACINE = os.path.dirname(ICI)
sys.path.insert(0, os.path.join(RACINE, "tests", "e2e"))
from e2e import (Echec, Gestionnaire, ServeurTLS, arreter_fonds, attendre, ecrire, executer, lire,  # noqa: E402
                 reseau_prive)

BLEU = "1b3fd4"          # bouton de la page d'accueil, bandeau de la page d'instance
PIXELS_MIN = 4000        # assez pour ne pas prendre un liseré pour la page
INDICATIF = "a9b0c6"     # texte indicatif du champ vide de l'accueil (« votre-entreprise »)
INDICATIF_MIN = 20
LOGICIEL = {"WEBKIT_DISABLE_COMPOSITING_MODE": "1", "GSK_RENDERER": "cairo"}
OPENGL = {"GSK_RENDERER": "gl"}
SANS_COMPOSITION = {"WEBKIT_DISABLE_COMPOSITING_MODE": "1"}  # WebKit logiciel, GTK par OpenGL


def horloge():
    """Horloge monotone en µs, celle de g_get_monotonic_time et du guetteur."""
    return time.monotonic_ns() // 1000


# ---------------------------------------------------------------- l'instance locale

def page_instance():
    """Une page d'application hébergée typique : HTML, une feuille de style et un paquet de
    script de belle taille, une police, une image ; le script construit l'interface."""
    lignes = "\n".join(
        f'<tr><td>DOS-{1000 + i}</td><td>Client {i % 37}</td><td>{(i * 7919) % 10000} €</td>'
        f'<td><span class="etat e{i % 4}">{("Ouvert", "En cours", "Payé", "Relance")[i % 4]}</span></td></tr>'
        for i in range(60))
    return f"""<!doctype html>
<html lang="fr"><head><meta charset="utf-8"><title>Acme — Tableau de bord</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="stylesheet" href="/static/app.css">
<script defer src="/static/app.js"></script>
</head><body>
<header><img src="/static/logo.png" alt="" width="86" height="42"><b>Acme</b><nav>
<a href="#">Tableau de bord</a><a href="#">Dossiers</a><a href="#">Clients</a><a href="#">Rapports</a></nav></header>
<div class="corps"><aside id="menu"></aside>
<main><h1>Bonjour Camille</h1><section id="cartes"></section>
<table><thead><tr><th>Dossier</th><th>Client</th><th>Montant</th><th>État</th></tr></thead>
<tbody>{lignes}</tbody></table></main></div>
<script>
addEventListener('load', function () {{ fetch('/charge', {{method: 'POST', keepalive: true}}); }});
</script>
</body></html>"""


def feuille_style():
    base = """@font-face { font-family: Jakarta; src: url(/static/police.woff2) format('woff2'); font-weight: 200 800; }
body { margin: 0; font: 15px Jakarta, sans-serif; color: #0d1633; background: #f5f7fc; }
header { display: flex; align-items: center; gap: 18px; height: 64px; padding: 0 24px; background: #1b3fd4; color: #fff; }
header b { font-size: 20px; } nav a { color: #fff; margin-right: 16px; text-decoration: none; }
.corps { display: flex; } aside { width: 220px; padding: 16px; } main { flex: 1; padding: 24px; }
#cartes { display: grid; grid-template-columns: repeat(4, 1fr); gap: 16px; margin-bottom: 24px; }
.carte { background: #fff; border-radius: 12px; padding: 16px; box-shadow: 0 4px 18px -10px #29345a; }
table { width: 100%; border-collapse: collapse; background: #fff; } td, th { padding: 8px 12px; border-bottom: 1px solid #e6e9f3; }
.etat { padding: 2px 8px; border-radius: 8px; } .e0 { background: #eef2ff; } .e1 { background: #fff4d6; }
.e2 { background: #dcf6e8; } .e3 { background: #fde7f0; }
"""
    # Le reste d'une feuille d'application : beaucoup de règles, peu appliquées.
    regles = "".join(f".c{i} .m{i % 13} > .x{i % 7}:hover {{ margin: {i % 9}px {i % 5}px; color: #{(i * 2654435761) % 0xffffff:06x}; }}\n"
                     for i in range(1500))
    return base + regles


def paquet_script():
    # Un paquet de modules comme en produit un outil de construction : du code à analyser,
    # dont une petite partie s'exécute au chargement.
    modules = "".join(
        f"function m{i}(a,b){{var r=[];for(var k=0;k<(a|0)%7;k++){{r.push({{id:k,v:(b||{i})*k,t:'m{i}-'+k}})}}"
        f"return r.map(function(o){{return o.t+':'+o.v}}).join(',')}}\n" for i in range(2500))
    interface = """
document.addEventListener('DOMContentLoaded', function () {
  var menu = document.getElementById('menu'), cartes = document.getElementById('cartes');
  ['Accueil', 'Agenda', 'Messages', 'Documents', 'Équipe', 'Réglages'].forEach(function (t) {
    var a = document.createElement('div'); a.textContent = t; a.style.padding = '8px 0'; menu.appendChild(a);
  });
  var s = 0; for (var i = 0; i < 2500; i += 25) s += window['m' + i](i, 3).length;
  [['Dossiers ouverts', 128], ['À relancer', 17], ['Payés ce mois', 342], ['Indice ' + (s % 100), 99]].forEach(function (c) {
    var d = document.createElement('div'); d.className = 'carte';
    d.innerHTML = '<div>' + c[0] + '</div><div style="font-size:28px;font-weight:700">' + c[1] + '</div>';
    cartes.appendChild(d);
  });
});
"""
    return modules + interface


class Instance(Gestionnaire):
    protocol_version = "HTTP/1.1"
    fichiers = {}
    charges = []  # horloge() à chaque événement « load » signalé par la page
    verrou = threading.Lock()

    def do_GET(self):
        chemin = self.path.split("?")[0]
        if chemin in Instance.fichiers:
            type_, corps, cache = Instance.fichiers[chemin]
            self.repondre(200, type_, corps, [("Cache-Control", cache)])
        else:
            self.repondre(404, "text/plain", b"introuvable")

    def do_POST(self):
        moment = horloge()
        longueur = int(self.headers.get("Content-Length") or 0)
        if longueur:
            self.rfile.read(longueur)
        if self.path == "/charge":
            with Instance.verrou:
                Instance.charges.append(moment)
        self.repondre(204, "text/plain", b"")


def preparer_instance():
    statique = "public, max-age=86400"
    Instance.fichiers = {
        "/": ("text/html; charset=utf-8", page_instance().encode(), "no-cache"),
        "/static/app.css": ("text/css", feuille_style().encode(), statique),
        "/static/app.js": ("text/javascript", paquet_script().encode(), statique),
        "/static/police.woff2": ("font/woff2", open(os.path.join(RACINE, "assets", "plus-jakarta-sans-latin-wght-normal.woff2"), "rb").read(),
                                 statique),
        "/static/logo.png": ("image/png", open(os.path.join(RACINE, "assets", "logo.png"), "rb").read(), statique),
    }


# ---------------------------------------------------------------- processus

def descendants(racine):
    """racine et tous ses descendants vivants."""
    enfants = {}
    for p in os.listdir("/proc"):
        if not p.isdigit():
            continue
        try:
            with open(f"/proc/{p}/stat") as f:
                fin = f.read().rsplit(")", 1)[1].split()
            enfants.setdefault(int(fin[1]), []).append(int(p))
        except (OSError, IndexError):
            pass
    vus, pile = [], [racine]
    while pile:
        pid = pile.pop()
        vus.append(pid)
        pile.extend(enfants.get(pid, []))
    return vus


def pss_ko(pids, champs=("Pss:",)):
    total = 0
    for pid in pids:
        for ligne in lire(f"/proc/{pid}/smaps_rollup").splitlines():
            if ligne.startswith(champs):
                total += int(ligne.split()[1])
    return total


def octets_lus(pids):
    """Ce que l'arbre a fait lire au disque (read_bytes : hors du cache des fichiers)."""
    total = 0
    for pid in pids:
        for ligne in lire(f"/proc/{pid}/io").splitlines():
            if ligne.startswith("read_bytes:"):
                total += int(ligne.split()[1])
    return total


# Les pages privées de l'arbre : ce que d'autres processus WebKit de la machine ne partagent pas.
PRIVE = ("Private_Clean:", "Private_Dirty:")


def arreter(proc):
    pids = descendants(proc.pid)
    for sig, attente in ((signal.SIGTERM, 3), (signal.SIGKILL, 5)):
        for pid in pids:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        fin = time.monotonic() + attente
        while time.monotonic() < fin and any(os.path.exists(f"/proc/{p}") and "zombie" not in lire(f"/proc/{p}/status")
                                             for p in pids if p != proc.pid):
            time.sleep(0.05)
        try:
            proc.wait(attente)
            break
        except subprocess.TimeoutExpired:
            continue


class Sortie:
    """Lit la sortie d'un processus sur un fil et y repère la ligne « <motif> <µs> »."""

    def __init__(self, flux, journal):
        self.lignes, self.flux, self.journal = [], flux, journal
        self.fil = threading.Thread(target=self.lire, daemon=True)
        self.fil.start()

    def lire(self):
        for brute in iter(self.flux.readline, b""):
            ligne = brute.decode("utf-8", "replace").rstrip()
            self.journal.write(ligne + "\n")
            self.lignes.append(ligne)

    def moment(self, motif):
        for ligne in self.lignes:
            if motif in ligne:
                try:
                    return int(ligne.rsplit(" ", 1)[1])
                except ValueError:
                    pass
        return None


# ---------------------------------------------------------------- concurrents

class Concurrent:
    def __init__(self, nom, commande, env, charge, preparer=None):
        self.nom, self.commande, self.env = nom, commande, env
        self.charge = charge          # "ixo", "nue" ou "balise" : d'où vient le moment du « load »
        self.preparer = preparer      # remise en état avant chaque lancement


def vider_cache_disque():
    """Le premier lancement après le démarrage de la machine : rien des fichiers en mémoire.
    Rend le nombre de processus de la machine qui tiennent encore le moteur en mémoire (les
    pages qu'un processus a projetées restent : ce lancement-là ne les relira pas du disque)."""
    os.sync()
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3\n")
    tiennent = 0
    for p in os.listdir("/proc"):
        if p.isdigit() and ("libwebkitgtk-6.0" in lire(f"/proc/{p}/maps") or "chromium" in lire(f"/proc/{p}/comm")):
            tiennent += 1
    return tiennent


def mesurer(c, guetteur, journal, delai=40, repos=2.5, froid=False):
    if c.preparer:
        c.preparer()
    guet = subprocess.Popen([guetteur, BLEU, str(PIXELS_MIN), str(delai)], env=c.env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    if not guet.stdout.readline().startswith(b"pret"):
        raise Echec("le guetteur d'écran ne démarre pas")
    with Instance.verrou:
        Instance.charges.clear()
    journal.write(f"=== {c.nom}\n")
    tiennent = vider_cache_disque() if froid else None
    t0 = horloge()
    proc = subprocess.Popen(c.commande, env=c.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL, start_new_session=True)
    sortie = Sortie(proc.stdout, journal)
    try:
        vu = guet.stdout.readline().decode().split()
        guet.wait(5)
        if len(vu) != 2 or vu[0] != "vu":
            raise Echec(f"{c.nom} : la page n'apparaît pas à l'écran en {delai} s")
        pixels = int(vu[1]) - t0

        def moment_charge():
            if c.charge == "balise":
                with Instance.verrou:
                    return Instance.charges[0] if Instance.charges else None
            return sortie.moment("page chargée" if c.charge == "ixo" else "chargee")
        charge = attendre(moment_charge, delai, f"{c.nom} : événement « load »") - t0 if c.charge else None
        time.sleep(repos)  # que la page et les processus se posent avant de compter la mémoire
        pids = descendants(proc.pid)
        memoire, prive = pss_ko(pids), pss_ko(pids, PRIVE)
        lu = octets_lus(pids)
    finally:
        arreter(proc)
        if guet.poll() is None:
            guet.kill()
            guet.wait()
    return {"pixels_ms": pixels / 1000, "charge_ms": None if charge is None else charge / 1000, "pss_mio": memoire / 1024,
            "prive_mio": prive / 1024, "lu_disque_mio": lu / 2**20, "autres_tenant_le_moteur": tiennent}


# ---------------------------------------------------------------- le monde privé

class RelaisDNS:
    """Relais UDP sur le port 53 devant dnsmasq : chaque question part avec `retard` ms de
    retard, comme sur un vrai réseau où le résolveur n'est pas sur la machine."""

    def __init__(self, amont, retard):
        self.amont, self.retard = amont, retard / 1000
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind(("127.0.0.1", 53))
        threading.Thread(target=self.ecouter, daemon=True).start()

    def ecouter(self):
        while True:
            question, client = self.socket.recvfrom(4096)
            threading.Thread(target=self.relayer, args=(question, client), daemon=True).start()

    def relayer(self, question, client):
        time.sleep(self.retard)
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.settimeout(5)
            s.sendto(question, self.amont)
            try:
                self.socket.sendto(s.recvfrom(4096)[0], client)
            except OSError:
                pass


def monde(tmp, domaine, retard_dns=0, gestionnaire=None, autres=()):
    """autres : des (hôte, adresse) de plus dans le DNS ; ceux du 127.0.0.1 sont servis aussi."""
    hote = "acme." + domaine
    ca, cert, cle = reseau_prive(tmp, [hote] + [h for h, ip in autres if ip == "127.0.0.1"])

    # Avec un retard, dnsmasq écoute à côté et le relais prend sa place.
    port = 5353 if retard_dns else 53
    fonds = [subprocess.Popen([
        "dnsmasq", "--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv", "--no-hosts",
        "--listen-address=127.0.0.1", "--bind-interfaces", "--user=root", "--pid-file=", f"--port={port}",
        "--local=/" + domaine + "/", "--host-record=" + hote + ",127.0.0.1"]
        + [f"--host-record={h},{ip}" for h, ip in autres],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
    if retard_dns:
        RelaisDNS(("127.0.0.1", port), retard_dns)

    preparer_instance()
    contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexte.load_cert_chain(cert, cle)
    serveur = ServeurTLS(("127.0.0.1", 443), gestionnaire or Instance)
    serveur.socket = contexte.wrap_socket(serveur.socket, server_side=True)
    threading.Thread(target=serveur.serve_forever, daemon=True).start()

    n = next(n for n in range(140, 200)
             if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"))
    fonds.append(subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    attendre(lambda: os.path.exists(f"/tmp/.X11-unix/X{n}"), 10, "Xvfb")
    bus = os.path.join(tmp, "bus")
    fonds.append(subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    attendre(lambda: os.path.exists(bus), 10, "bus de session privé")
    return hote, ca, serveur, fonds, {"DISPLAY": f":{n}", "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + bus}


def environnement(tmp, nom, commun, bac_a_sable):
    maison = os.path.join(tmp, "maisons", nom)
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("XDG_", "DBUS_", "WAYLAND", "GDK_", "GSK_", "WEBKIT_", "G_MESSAGES"))}
    env.update(commun)
    env.update(HOME=maison, XDG_CONFIG_HOME=os.path.join(maison, ".config"),
               XDG_DATA_HOME=os.path.join(maison, ".local/share"), XDG_CACHE_HOME=os.path.join(maison, ".cache"),
               XDG_RUNTIME_DIR=os.path.join(maison, "run"), LANG="C.UTF-8", NO_AT_BRIDGE="1", GDK_BACKEND="x11")
    if not bac_a_sable:
        env["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1"
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    return env


def lire_variante(texte):
    """« nom:CLE=VALEUR[;CLE=VALEUR] » : le nom et l'environnement en plus."""
    nom, _, affectations = texte.partition(":")
    return nom, dict(x.split("=", 1) for x in affectations.split(";") if x)


def concurrents(a, tmp, hote, ca, commun):
    adresse = f"https://{hote}/"
    bwrap = subprocess.run(["bwrap", "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc", "--unshare-all", "true"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    accueil = os.path.join(tmp, "accueil.html")
    with open(accueil, "wb") as f:
        f.write(executer(os.path.join(a.outils, "accueil_html")).stdout)
    par_scenario = {"accueil": [], "instance": []}
    nue = os.path.join(a.outils, "vue_nue")

    for scenario in par_scenario:
        for variante, rendu in (("", {}), ("-logiciel", LOGICIEL), ("-gl", OPENGL),
                                ("-sanscomposition", SANS_COMPOSITION)):
            if variante and variante[1:] not in a.rendus:
                continue
            # ixo : réglages remis à chaque lancement, la proposition d'installation déjà refusée ;
            # « ixo-avant » : un autre exécutable (une version antérieure), dans la même série.
            # « --variante nom:CLE=VALEUR » : le même ixo, l'environnement complété.
            binaires = [("ixo", a.ixo, {})] + ([("ixo-avant", a.ixo_avant, {})] if a.ixo_avant and not variante else [])
            if not variante:
                for nom, en_plus in map(lire_variante, a.variante):
                    binaires.append(("ixo-" + nom, a.ixo, en_plus))
            for nom, binaire, en_plus in binaires:
                env = environnement(tmp, f"{nom}{variante}-{scenario}", commun, bwrap)
                env.update(rendu, G_MESSAGES_DEBUG="ixo")
                env.update(en_plus)
                reglages = os.path.join(env["XDG_CONFIG_HOME"], "ixo")

                def preparer(reglages=reglages, scenario=scenario):
                    os.makedirs(reglages, exist_ok=True)
                    ecrire(os.path.join(reglages, "ne-pas-installer"), "")
                    config = os.path.join(reglages, "config.json")
                    if scenario == "instance":
                        ecrire(config, '{"Last":"acme","Recents":["acme"]}')
                    elif os.path.exists(config):
                        os.remove(config)
                par_scenario[scenario].append(Concurrent(nom + variante, [binaire], env,
                                                         "ixo" if scenario == "accueil" else "balise", preparer))
            # La vue nue : son chemin par défaut (OpenGL) et le chemin logiciel.
            if variante in ("-gl", "-sanscomposition"):
                continue
            commande = [nue, "--html", accueil] if scenario == "accueil" else [nue, adresse]
            # « --variante-nue nom:CLE=VALEUR » : la vue nue logicielle, l'environnement complété.
            autres = [("", {})] + ([lire_variante(v) for v in a.variante_nue] if variante == "-logiciel" else [])
            for nom, en_plus in autres:
                suffixe = variante + ("-" + nom if nom else "")
                env = environnement(tmp, f"nue{suffixe}-{scenario}", commun, bwrap)
                env.update(rendu)
                env.update(en_plus)
                par_scenario[scenario].append(Concurrent("nue" + suffixe, commande, env,
                                                         "nue" if scenario == "accueil" else "balise"))

        if "chromium" in a.concurrents and shutil.which("chromium"):
            env = environnement(tmp, f"chromium-{scenario}", commun, bwrap)
            nss = os.path.join(env["HOME"], ".pki", "nssdb")
            os.makedirs(nss)
            executer("certutil", "-d", "sql:" + nss, "-N", "--empty-password")
            executer("certutil", "-d", "sql:" + nss, "-A", "-t", "C,,", "-n", "autorite-banc", "-i", ca)
            cible = adresse if scenario == "instance" else "file://" + accueil
            commande = ["chromium", "--app=" + cible, "--user-data-dir=" + os.path.join(env["HOME"], "profil"),
                        "--window-size=1280,840", "--window-position=0,0", "--no-first-run",
                        "--no-default-browser-check", "--disable-background-networking", "--disable-component-update",
                        "--disable-sync", "--disable-quic", "--disable-gpu", "--password-store=basic",
                        "--disable-features=Translate,MediaRouter,OptimizationHints"]
            if os.geteuid() == 0:
                commande.append("--no-sandbox")
            par_scenario[scenario].append(Concurrent("chromium", commande, env,
                                                     None if scenario == "accueil" else "balise"))
    return par_scenario


# ---------------------------------------------------------------- chiffres

def resume(valeurs):
    valeurs = [v for v in valeurs if v is not None]
    if not valeurs:
        return None
    q = statistics.quantiles(valeurs, n=4) if len(valeurs) > 1 else [valeurs[0]] * 3
    return {"mediane": statistics.median(valeurs), "min": min(valeurs), "max": max(valeurs), "q1": q[0], "q3": q[2],
            "n": len(valeurs)}


def tableau(resultats, reference):
    """Médianes (premier–troisième quartile) ; rapports de médianes face à la vue nue qui
    dessine par le même chemin, et face à Chromium."""
    cles = (("charge_ms", "{:.0f}"), ("pixels_ms", "{:.0f}"), ("pss_mio", "{:.0f}"))
    lignes = []
    for scenario, noms in resultats.items():
        lignes += [f"\n### {scenario}\n",
                   "| concurrent | load (ms) | premiers pixels (ms) | PSS (Mio) | face à | load | pixels | PSS |"
                   " load / chromium | pixels / chromium | PSS / chromium |",
                   "|---|---|---|---|---|---|---|---|---|---|---|"]

        def med(nom, cle):
            r = noms.get(nom, {}).get(cle)
            return r["mediane"] if r else None

        def rapport(nom, base, cle):
            x, y = med(nom, cle), med(base, cle)
            return f"{x / y:.3f}" if x and y else "—"
        for nom, r in noms.items():
            cellules = []
            for cle, fmt in cles:
                v = r.get(cle)
                cellules.append("—" if not v else (fmt.format(v["mediane"]) + " (" + fmt.format(v["q1"]) + "–"
                                                  + fmt.format(v["q3"]) + ")"))
            base = reference.get(nom)
            cellules.append(base or "—")
            cellules += [rapport(nom, base, cle) for cle, _ in cles]
            cellules += [rapport(nom, "chromium", cle) for cle, _ in cles]
            lignes.append(f"| {nom} | " + " | ".join(cellules) + " |")
    return "\n".join(lignes)


def disque(a, tmp):
    def taille(chemin):
        return os.path.getsize(chemin)

    def du(chemin):
        total = 0
        for d, _, fichiers in os.walk(chemin):
            for f in fichiers:
                p = os.path.join(d, f)
                if not os.path.islink(p):
                    total += os.path.getsize(p)
        return total

    def bibliotheques(binaire):
        sortie = executer("ldd", binaire).stdout.decode()
        return {l.split("=>")[1].split()[0] for l in sortie.splitlines() if "=>" in l and "/" in l.split("=>")[1]}
    nu = os.path.join(tmp, "ixo-nu")
    executer("strip", "-o", nu, a.ixo)
    en_plus = sorted(bibliotheques(a.ixo) - bibliotheques(os.path.join(a.outils, "vue_nue")))
    maison = os.path.join(tmp, "maisons", "ixo-instance")
    return {
        "ixo_octets": taille(a.ixo), "ixo_sans_symboles_octets": taille(nu),
        "bibliotheques_en_plus": {os.path.basename(b): taille(os.path.realpath(b)) for b in en_plus},
        "reglages_octets": du(os.path.join(maison, ".config", "ixo")),
        "donnees_octets": du(os.path.join(maison, ".local", "share", "ixo")),
        "cache_octets": du(os.path.join(maison, ".cache", "ixo")),
        "chromium_profil_octets": du(os.path.join(tmp, "maisons", "chromium-instance", "profil")),
    }


def temps_cpu_ms(pids):
    total = 0
    for pid in pids:
        champs = lire(f"/proc/{pid}/stat").rsplit(")", 1)[-1].split()
        if len(champs) > 12:
            total += int(champs[11]) + int(champs[12])
    return total * 1000 / os.sysconf("SC_CLK_TCK")


def latence_touche(c, guetteur, touche="u"):
    """Millisecondes entre une touche tapée dans le champ vide de l'accueil et l'écran où son
    texte indicatif a disparu : ce que la personne voit de sa première touche. None si le
    texte indicatif n'est pas à l'écran."""
    guet = subprocess.Popen([guetteur, INDICATIF, str(INDICATIF_MIN), "5", "absente"], env=c.env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        pret = guet.stdout.readline().split()
        if len(pret) != 2 or pret[0] != b"pret" or int(pret[1]) < INDICATIF_MIN:
            return None
        t0 = horloge()
        executer("xdotool", "key", touche, env=c.env)
        vu = guet.stdout.readline().split()
        return (int(vu[1]) - t0) / 1000 if len(vu) == 2 and vu[0] == b"vu" else None
    finally:
        if guet.poll() is None:
            guet.kill()
        guet.wait()


def interactif(c, scenario, journal, guetteur, essais=3, apres=10):
    """Temps processeur de tout l'arbre : au repos 12 s après le lancement (sur l'accueil, le
    curseur est dans le champ), par touche tapée dans le champ de l'accueil (150 ms entre deux
    touches, une frappe rapide), par cran de molette sur l'instance ; puis au repos quand
    l'utilisateur n'a plus rien tapé depuis `apres` secondes. Sur l'accueil enfin, le délai
    jusqu'à l'écran d'une touche dans le champ vide, après `apres` s sans frappe et en pleine
    frappe. Médianes de quelques lancements."""
    mesures = []
    for _ in range(essais):
        if c.preparer:
            c.preparer()
        proc = subprocess.Popen(c.commande, env=c.env, stdout=journal, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, start_new_session=True)
        try:
            # Après le coup de feu du démarrage : l'interface travaille encore quelques
            # secondes après le chargement d'une grosse page, quel que soit le chemin.
            time.sleep(12)
            pids = descendants(proc.pid)
            executer("xdotool", "mousemove", "640", "450", env=c.env)
            t0 = temps_cpu_ms(pids)
            time.sleep(5)
            repos = (temps_cpu_ms(pids) - t0) / 5
            t1 = temps_cpu_ms(pids)
            debut = time.monotonic()
            if scenario == "accueil":
                executer("xdotool", "type", "--delay", "150", "abcdefghijklmnopqrst", env=c.env)
                n = 20
            else:
                for _ in range(3):
                    executer("xdotool", "click", "--repeat", "15", "--delay", "60", "5", env=c.env)
                    executer("xdotool", "click", "--repeat", "15", "--delay", "60", "4", env=c.env)
                n = 90
            derniere = time.monotonic()
            time.sleep(1)
            duree = time.monotonic() - debut
            par_action = (temps_cpu_ms(pids) - t1 - repos * duree) / n
            # Le repos tel que l'utilisateur le vit : plus rien tapé depuis `apres` secondes.
            time.sleep(max(0.0, derniere + apres - time.monotonic()))
            pids = descendants(proc.pid)
            t2 = temps_cpu_ms(pids)
            time.sleep(5)
            mesure = {"repos_ms_par_s": repos, "ms_par_action": par_action,
                      "repos_apres_ms_par_s": (temps_cpu_ms(pids) - t2) / 5}
            if scenario == "accueil":
                # La première touche, champ vidé : après `apres` s sans rien taper (le curseur
                # ne clignote plus), puis en pleine frappe (1,5 s après la précédente).
                executer("xdotool", "key", "ctrl+a", "BackSpace", env=c.env)
                time.sleep(apres + 1)
                mesure["touche_apres_repos_ms"] = latence_touche(c, guetteur)
                executer("xdotool", "key", "BackSpace", env=c.env)
                time.sleep(1.5)
                mesure["touche_en_frappe_ms"] = latence_touche(c, guetteur)
            mesures.append(mesure)
        finally:
            arreter(proc)
    def mediane(k):
        valeurs = [m[k] for m in mesures if m.get(k) is not None]
        return statistics.median(valeurs) if valeurs else None
    return {k: mediane(k) for k in mesures[0]} | {"essais": len(mesures)}


def micro(a):
    binaire = os.path.join(a.outils, "banc_verifier")
    if not os.path.exists(binaire):
        return None
    env = dict(os.environ, IXO_BANC_NOM="acme")
    r = executer(binaire, "--benchmark_format=json", f"--benchmark_min_time={a.micro_temps}", env=env, timeout=600)
    return [{"nom": b["name"], "ns": b["real_time"], "iterations": b["iterations"]}
            for b in json.loads(r.stdout)["benchmarks"]]


# ---------------------------------------------------------------- le banc

def banc(a, tmp):
    hote, ca, serveur, fonds, commun = monde(tmp, a.domaine, a.dns_retard)
    journal = open(os.path.join(a.sortie, "banc.log"), "w")
    try:
        par_scenario = {s: [c for c in cs if not a.seulement or c.nom in a.seulement]
                        for s, cs in concurrents(a, tmp, hote, ca, commun).items() if s in a.scenarios}
        brut = {s: {c.nom: [] for c in cs} for s, cs in par_scenario.items()}
        for tour in range(a.chauffe + a.essais):
            for scenario, cs in par_scenario.items():
                ordre = cs[tour % len(cs):] + cs[:tour % len(cs)]
                for c in ordre:
                    m = mesurer(c, os.path.join(a.outils, "guetteur"), journal, froid=a.froid)
                    etiquette = "chauffe" if tour < a.chauffe else f"essai {tour - a.chauffe + 1}"
                    print(f"{etiquette:>9}  {scenario:<8} {c.nom:<14} load {m['charge_ms'] or 0:7.0f} ms"
                          f"  pixels {m['pixels_ms']:7.0f} ms  PSS {m['pss_mio']:6.0f} Mio  privé {m['prive_mio']:6.0f} Mio"
                          f"  lu {m['lu_disque_mio']:5.1f} Mio",
                          flush=True)
                    if tour >= a.chauffe:
                        brut[scenario][c.nom].append(m)
        reactivite = {}
        if a.interactif:
            for scenario, cs in par_scenario.items():
                for c in cs:
                    # La vue nue aussi sur l'accueil : le même champ, sans rien d'ixo autour.
                    if c.nom.startswith("ixo") or (scenario == "accueil" and c.nom == "nue-logiciel"):
                        reactivite.setdefault(scenario, {})[c.nom] = interactif(c, scenario, journal, os.path.join(a.outils, "guetteur"),
                                                                                 a.essais_processeur,
                                                                                 a.repos_apres)
                        print(f"réactivité  {scenario:<8} {c.nom:<20} {reactivite[scenario][c.nom]}", flush=True)
        resultats = {s: {n: {cle: resume([m[cle] for m in ms])
                             for cle in ("charge_ms", "pixels_ms", "pss_mio", "prive_mio", "lu_disque_mio")}
                         for n, ms in noms.items()} for s, noms in brut.items()}
        # Chaque ixo face à la vue nue qui dessine comme lui.
        journal.flush()
        logiciel = any("rendu logiciel choisi" in l for l in open(os.path.join(a.sortie, "banc.log")))
        reference = {"ixo": "nue-logiciel" if logiciel else "nue", "ixo-avant": "nue-logiciel" if logiciel else "nue",
                     "ixo-logiciel": "nue-logiciel", "ixo-gl": "nue"}
        rapport = {"date": time.strftime("%Y-%m-%d %H:%M"), "essais": a.essais, "chauffe": a.chauffe,
                   "dns_retard_ms": a.dns_retard, "froid": a.froid,
                   "machine": {"coeurs": os.cpu_count(), "noyau": os.uname().release},
                   "webkitgtk": executer("pkg-config", "--modversion", "webkitgtk-6.0", check=False).stdout.decode().strip(),
                   "chromium": executer("chromium", "--version", check=False).stdout.decode().strip()
                   if shutil.which("chromium") else None,
                   "resultats": resultats, "brut": brut, "micro": micro(a), "disque": disque(a, tmp),
                   "reactivite": reactivite}
        with open(os.path.join(a.sortie, "resultats.json"), "w") as f:
            json.dump(rapport, f, indent=1, ensure_ascii=False)
        texte = tableau(resultats, reference)
        texte += ("\n\n### mémoire privée de l'arbre (Mio, sans les pages partagées) et lu du disque jusqu'au relevé (Mio)"
                  "\n\n| scénario | concurrent | privé | lu du disque |\n"
                  "|---|---|---|---|\n" + "\n".join(
                      f"| {s} | {n} | {r['prive_mio']['mediane']:.0f} ({r['prive_mio']['q1']:.0f}–{r['prive_mio']['q3']:.0f}) |"
                      f" {r['lu_disque_mio']['mediane']:.1f} ({r['lu_disque_mio']['q1']:.1f}–{r['lu_disque_mio']['q3']:.1f}) |"
                      for s, noms in resultats.items() for n, r in noms.items() if r.get("prive_mio")))
        if rapport["micro"]:
            texte += "\n\n### micro-mesures\n\n| mesure | temps |\n|---|---|\n" + "\n".join(
                f"| {m['nom']} | {m['ns'] / 1000:.1f} µs |" for m in rapport["micro"])
        if reactivite:
            texte += ("\n\n### processeur\n\n| scénario | concurrent | au repos, 12 s après le lancement (ms/s) |"
                      f" par action (ms) | au repos, {a.repos_apres:g} s après la dernière action (ms/s) |\n"
                      "|---|---|---|---|---|\n" + "\n".join(
                          f"| {s} | {n} | {r['repos_ms_par_s']:.0f} | {r['ms_par_action']:.1f} |"
                          f" {r['repos_apres_ms_par_s']:.0f} |"
                          for s, noms in reactivite.items() for n, r in noms.items()))
            def ms(v):
                return "—" if v is None else f"{v:.0f}"
            touches = [(n, r) for n, r in reactivite.get("accueil", {}).items() if "touche_apres_repos_ms" in r]
            if touches:
                texte += ("\n\n### première touche dans le champ vide de l'accueil (ms jusqu'à l'écran)\n\n"
                          f"| concurrent | après {a.repos_apres:g} s sans frappe | en pleine frappe |\n|---|---|---|\n"
                          + "\n".join(f"| {n} | {ms(r['touche_apres_repos_ms'])} | {ms(r['touche_en_frappe_ms'])} |"
                                      for n, r in touches))
        d = rapport["disque"]
        texte += ("\n\n### disque\n\n"
                  f"- exécutable ixo : {d['ixo_octets']:,} octets, {d['ixo_sans_symboles_octets']:,} sans symboles\n"
                  "- bibliothèques qu'ixo charge en plus d'une vue nue : "
                  + (", ".join(f"{n} ({t:,} o)" for n, t in d["bibliotheques_en_plus"].items()) or "aucune") + "\n"
                  f"- écrit par ixo : réglages {d['reglages_octets']:,} o, données {d['donnees_octets']:,} o, "
                  f"cache {d['cache_octets']:,} o ; profil Chromium {d['chromium_profil_octets']:,} o\n")
        with open(os.path.join(a.sortie, "resultats.md"), "w") as f:
            f.write(texte + "\n")
        print(texte)
        return 0
    finally:
        journal.close()
        serveur.shutdown()
        arreter_fonds(fonds)



def executer_isole(nom, a, corps):
    """Hors de l'espace de noms : relance le script appelant en root dans un espace réseau et
    de montage à lui. Dedans : corps(a, dossier temporaire), un échec du banc dit en une ligne."""
    if not a.dedans:
        if os.geteuid() != 0:
            print(nom + " se lance en root (espaces de noms, port 443)")
            return 2
        os.makedirs(a.sortie, exist_ok=True)
        return subprocess.run(["unshare", "--net", "--mount", "--", sys.executable, os.path.abspath(sys.argv[0]),
                               "--dedans"] + sys.argv[1:]).returncode
    tmp = tempfile.mkdtemp(prefix="ixo-" + os.path.splitext(nom)[0] + "-")
    try:
        return corps(a, tmp)
    except Echec as e:
        print("ÉCHEC  " + str(e), flush=True)
        return 1
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--ixo", default=os.path.join(RACINE, "build-bench", "main_linux", "ixo"))
    p.add_argument("--variante", action="append", default=[],
                   help="nom:CLE=VALEUR[;CLE=VALEUR] : ixo lancé avec cet environnement en plus (ixo-nom)")
    p.add_argument("--variante-nue", action="append", default=[],
                   help="nom:CLE=VALEUR[;CLE=VALEUR] : la vue nue logicielle avec cet environnement en plus (nue-logiciel-nom)")
    p.add_argument("--ixo-avant", default="", help="un autre exécutable d'ixo mesuré dans la même série (ixo-avant)")
    p.add_argument("--outils", default=os.path.join(RACINE, "build-bench", "bench"))
    p.add_argument("--domaine", default="ixo.example")
    p.add_argument("--dns-retard", type=float, default=0, help="retard de chaque réponse DNS, en ms")
    p.add_argument("--froid", action="store_true",
                   help="le cache des fichiers de la machine vidé avant chaque lancement (premier lancement du matin)")
    p.add_argument("--essais", type=int, default=9)
    p.add_argument("--chauffe", type=int, default=1)
    p.add_argument("--rendus", default="logiciel,gl,sanscomposition",
                   help="variantes de rendu forcé en plus du rendu par défaut")
    p.add_argument("--concurrents", default="chromium")
    p.add_argument("--seulement", default="", help="ne garder que ces concurrents (ixo,nue-logiciel…)")
    p.add_argument("--scenarios", default="accueil,instance")
    p.add_argument("--micro-temps", default="0.5")
    p.add_argument("--interactif", type=int, default=1, help="0 : sans la mesure du processeur en usage")
    p.add_argument("--essais-processeur", type=int, default=3, help="lancements par mesure du processeur")
    p.add_argument("--repos-apres", type=float, default=10,
                   help="secondes sans rien taper avant la mesure du repos qui suit la frappe")
    p.add_argument("--sortie", default=os.path.join(RACINE, "build-bench", "resultats"))
    p.add_argument("--dedans", action="store_true", help=argparse.SUPPRESS)
    a = p.parse_args()
    a.ixo, a.outils, a.sortie = (os.path.abspath(x) for x in (a.ixo, a.outils, a.sortie))
    a.ixo_avant = os.path.abspath(a.ixo_avant) if a.ixo_avant else ""
    a.rendus = [r for r in a.rendus.split(",") if r]
    a.concurrents = [c for c in a.concurrents.split(",") if c]
    a.seulement = [c for c in a.seulement.split(",") if c]
    a.scenarios = [c for c in a.scenarios.split(",") if c]

    return executer_isole("banc.py", a, banc)


if __name__ == "__main__":
    sys.exit(main())
