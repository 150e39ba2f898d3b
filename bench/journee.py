#!/usr/bin/env python3
"""Une journée de travail en accéléré : l'application reste sur l'instance du banc pendant que
la page passe d'une page à l'autre, ouvre et ferme des fenêtres surgissantes, télécharge de
petits fichiers, envoie des notifications et va voir un autre site (d'où elle revient par un
lien), toutes les quelques secondes ; deux fois une page d'erreur (un hôte qui refuse la
connexion), dont on revient à l'instance ; deux changements d'instance (vers une autre instance
du service, puis retour). Toutes les 10 s : la mémoire résidente du processus d'interface, la
somme des PSS et la mémoire privée de l'arbre, le nombre de processus web et ce qu'ils tiennent
(journee.csv). La croissance par heure est la pente des moindres carrés, le premier quart de la
durée écarté ; l'arbre à la fin est comparé à l'arbre après le premier chargement.

Le même script pour ixo, pour la vue nue (les navigations du banc lui arrivent sur son entrée)
et pour Chromium en mode application (par son protocole de débogage, sur un tube). Pour ixo,
les changements d'instance et le retour d'une page d'erreur passent par un second lancement
(`ixo NOM`), comme un lien ixo:// ; pour les deux autres, par une navigation.

Reprend le monde privé de banc.py (espace de noms, dnsmasq, HTTPS local, Xvfb, bus privé).
En root :  python3 bench/journee.py --minutes 30 [--qui ixo|ixo-avant|nue|chromium]
Chaque appel fait son monde : plusieurs concurrents peuvent tourner ensemble (--sortie à part).
"""
import argparse
import fcntl
import json
import os
import shutil
import statistics
import subprocess
import sys
import threading
import time

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, ICI)
import banc  # noqa: E402
from banc import Instance, arreter, descendants, ecrire, environnement, executer, lire, monde, pss_ko  # noqa: E402

PAGES = 4

# Chaque page fait une action toutes les `pas` secondes, tour à tour : fenêtre surgissante
# ouverte puis refermée, téléchargement, page suivante, un autre site, un autre téléchargement,
# page suivante (et une notification à chaque action quand elles sont permises). Le compte des
# actions passe d'une page à l'autre dans l'adresse.
SCRIPT = """
(function () {
  var pas = %(pas)d, n = +(new URLSearchParams(location.search).get('n') || 0), k = %(page)d;
  function suivante() {
    n++;
    var action = n %% 6;
    if (window.Notification && Notification.permission === 'granted')
      new Notification('Relance ' + n, {body: 'Dossier DOS-' + (1000 + n %% 60) + ' à relancer'});
    if (action === 1) {
      var w = window.open('/surgissante?n=' + n, 'surgissante', 'width=520,height=420');
      setTimeout(function () { if (w) w.close(); }, pas * 500);
    } else if (action === 2 || action === 5) {
      location.href = '/telecharger/note-' + n + '.txt';
    } else if (action === 3 || action === 0) {
      location.href = '/p/' + ((k %% %(pages)d) + 1) + '?n=' + n;
      return;
    } else if (action === 4) {
      location.href = 'https://autre.test/visite?retour=' + encodeURIComponent(location.origin + '/p/' + k + '?n=' + n);
      return;
    }
    setTimeout(suivante, pas * 1000);
  }
  setTimeout(suivante, pas * 1000);
})();
"""

# L'autre site : on y lit quelques secondes, puis on revient à l'instance par un lien.
VISITE = """<!doctype html><meta charset=utf-8><title>Autre site</title><p>Un article d'un autre site.</p>
<script>setTimeout(function () { location.href = new URLSearchParams(location.search).get('retour'); }, %d);</script>"""


class Journee(Instance):
    pas = 5

    def do_GET(self):
        chemin = self.path.split("?")[0]
        hote = (self.headers.get("Host") or "").split(":")[0]
        if hote == "autre.test":
            if chemin == "/visite":
                self.repondre(200, "text/html; charset=utf-8", (VISITE % (Journee.pas * 1000)).encode())
            else:
                self.repondre(404, "text/plain", b"introuvable")
        elif chemin.startswith("/telecharger/"):
            nom = os.path.basename(chemin)
            self.repondre(200, "text/plain; charset=utf-8", ("Note " + nom + "\n").encode() * 64,
                          [("Content-Disposition", f'attachment; filename="{nom}"')])
        elif chemin == "/surgissante":
            self.repondre(200, "text/html; charset=utf-8",
                          b"<!doctype html><meta charset=utf-8><title>Aper\xc3\xa7u</title><p>Aper\xc3\xa7u du dossier</p>")
        elif chemin == "/" or chemin.startswith("/p/"):
            page = int(chemin[3:]) if chemin.startswith("/p/") and chemin[3:].isdigit() else 1
            html = banc.page_instance().replace(
                "</body>", "<script>" + SCRIPT % {"pas": Journee.pas, "page": page, "pages": PAGES} + "</script></body>")
            self.repondre(200, "text/html; charset=utf-8", html.encode(), [("Cache-Control", "no-cache")])
        else:
            super().do_GET()


# ---------------------------------------------------------------- ce que l'arbre tient

def rss_ko(pid):
    for ligne in lire(f"/proc/{pid}/status").splitlines():
        if ligne.startswith("VmRSS:"):
            return int(ligne.split()[1])
    return 0


def sur(f, *args, defaut=0):
    """f(*args), ou defaut pour un processus parti entre-temps."""
    try:
        return f(*args)
    except OSError:
        return defaut


def genre(pid):
    """interface, web, réseau ou autre : ce que fait ce processus de l'arbre."""
    nom = lire(f"/proc/{pid}/comm").strip()
    ligne = lire(f"/proc/{pid}/cmdline").replace("\0", " ")
    if nom.startswith("WebKitWebProces") or "--type=renderer" in ligne:
        return "web"
    if nom.startswith("WebKitNetworkPr") or "--utility-sub-type=network" in ligne:
        return "reseau"
    return "autre"


def releve(racine):
    pids = descendants(racine)
    par_processus = []
    for pid in pids:
        g = "interface" if pid == racine else sur(genre, pid, defaut="parti")
        par_processus.append({"pid": pid, "genre": g, "pss_mio": sur(pss_ko, [pid]) / 1024,
                              "prive_mio": sur(pss_ko, [pid], banc.PRIVE) / 1024})
    web = [p for p in par_processus if p["genre"] == "web"]
    return {"rss_interface_mio": sur(rss_ko, racine) / 1024,
            "pss_arbre_mio": sum(p["pss_mio"] for p in par_processus),
            "prive_arbre_mio": sum(p["prive_mio"] for p in par_processus),
            "processus": len(par_processus), "web": len(web),
            "pss_web_mio": sum(p["pss_mio"] for p in web), "prive_web_mio": sum(p["prive_mio"] for p in web),
            "detail": par_processus}


def pente_par_heure(points):
    """Pente des moindres carrés (Mio par heure) de [(secondes, Mio)]."""
    if len(points) < 3:
        return None
    mx = statistics.fmean(t for t, _ in points)
    my = statistics.fmean(v for _, v in points)
    num = sum((t - mx) * (v - my) for t, v in points)
    den = sum((t - mx) ** 2 for t, _ in points)
    return num / den * 3600 if den else None


# ---------------------------------------------------------------- Chromium par son tube de débogage

class TubeChromium:
    """Le protocole de débogage de Chromium sur --remote-debugging-pipe (descripteurs 3 et 4) :
    juste de quoi faire naviguer la page de la fenêtre d'application."""

    def __init__(self):
        self.vers_chromium, self.lu_par_chromium = os.pipe()[::-1]  # écrit ici, lu là-bas (3)
        self.lu_ici, self.ecrit_par_chromium = os.pipe()             # écrit là-bas (4), lu ici
        self.n, self.reponses, self.cond = 0, {}, threading.Condition()

    def preparer_enfant(self):
        """Dans l'enfant, avant exec : ses deux bouts du tube en 3 et 4, où Chromium les attend."""
        lu = fcntl.fcntl(self.lu_par_chromium, fcntl.F_DUPFD, 10)
        ecrit = fcntl.fcntl(self.ecrit_par_chromium, fcntl.F_DUPFD, 10)
        os.dup2(lu, 3)
        os.dup2(ecrit, 4)

    def demarre(self):
        os.close(self.lu_par_chromium)
        os.close(self.ecrit_par_chromium)
        threading.Thread(target=self.lire, daemon=True).start()

    def lire(self):
        reste = b""
        while True:
            bloc = os.read(self.lu_ici, 65536)
            if not bloc:
                return
            reste += bloc
            while b"\0" in reste:
                message, reste = reste.split(b"\0", 1)
                m = json.loads(message)
                if "id" in m:
                    with self.cond:
                        self.reponses[m["id"]] = m
                        self.cond.notify_all()

    def appeler(self, methode, params=None, session=None):
        self.n += 1
        m = {"id": self.n, "method": methode, "params": params or {}}
        if session:
            m["sessionId"] = session
        os.write(self.vers_chromium, json.dumps(m).encode() + b"\0")
        with self.cond:
            self.cond.wait_for(lambda: self.n in self.reponses, timeout=20)
            return self.reponses.pop(self.n, {}).get("result", {})

    def aller(self, adresse):
        pages = [c for c in self.appeler("Target.getTargets").get("targetInfos", []) if c.get("type") == "page"]
        if pages:
            session = self.appeler("Target.attachToTarget", {"targetId": pages[0]["targetId"], "flatten": True})
            self.appeler("Page.navigate", {"url": adresse}, session.get("sessionId"))


# ---------------------------------------------------------------- la journée

def journee(a, tmp):
    Journee.pas = a.pas
    dom = a.domaine
    autres = [("evil." + dom, "127.0.0.1"), ("autre.test", "127.0.0.1"), ("panne." + dom, "127.0.0.2")]
    hote, ca, serveur, fonds, commun = monde(tmp, dom, gestionnaire=Journee, autres=autres)
    banc.preparer_instance()
    instance, autre_instance, panne = f"https://{hote}/", f"https://evil.{dom}/", f"https://panne.{dom}/"
    try:
        env = environnement(tmp, "journee-" + a.qui, commun, True)
        env.update(dict(x.split("=", 1) for x in a.env))
        tube = None
        if a.qui.startswith("ixo"):
            env["G_MESSAGES_DEBUG"] = "ixo"
            reglages = os.path.join(env["XDG_CONFIG_HOME"], "ixo")
            ecrire(os.path.join(reglages, "ne-pas-installer"), "")
            # Les autres instances déjà ouvertes un jour : un lien vers elles les ouvre sans question.
            ecrire(os.path.join(reglages, "config.json"), '{"Last":"acme","Recents":["acme","evil","panne"]}')
            ecrire(os.path.join(reglages, "notifications.json"), '{"%s": "autorisees"}' % hote)
            binaire = a.ixo if a.qui == "ixo" else a.ixo_avant
            commande = [binaire]

            def aller(nom, adresse):
                executer(binaire, nom, env=env, check=False)
        elif a.qui == "nue":
            env.update(banc.LOGICIEL)
            commande = [os.path.join(a.outils, "vue_nue"), instance]

            def aller(nom, adresse):
                proc.stdin.write(f"aller {adresse}\n".encode())
                proc.stdin.flush()
        else:
            nss = os.path.join(env["HOME"], ".pki", "nssdb")
            os.makedirs(nss)
            executer("certutil", "-d", "sql:" + nss, "-N", "--empty-password")
            executer("certutil", "-d", "sql:" + nss, "-A", "-t", "C,,", "-n", "autorite-banc", "-i", ca)
            commande = ["chromium", "--app=" + instance, "--user-data-dir=" + os.path.join(env["HOME"], "profil"),
                        "--window-size=1280,840", "--window-position=0,0", "--no-first-run",
                        "--no-default-browser-check", "--disable-background-networking", "--disable-component-update",
                        "--disable-sync", "--disable-quic", "--disable-gpu", "--password-store=basic",
                        "--disable-features=Translate,MediaRouter,OptimizationHints", "--remote-debugging-pipe"]
            if os.geteuid() == 0:
                commande.append("--no-sandbox")
            tube = TubeChromium()

            def aller(nom, adresse):
                tube.aller(adresse)
        service = None
        if a.service_notifications and a.qui.startswith("ixo"):
            service = subprocess.Popen([a.service_notifications, os.path.join(tmp, "notifications.txt")], env=env,
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            service.stdout.readline()
        journal = open(os.path.join(a.sortie, "journee.log"), "w")
        proc = subprocess.Popen(commande, env=env, stdout=journal, stderr=subprocess.STDOUT, stdin=subprocess.PIPE,
                                start_new_session=True, pass_fds=(3, 4) if tube else (),
                                preexec_fn=tube.preparer_enfant if tube else None)
        if tube:
            tube.demarre()
        echantillons = []
        # Ce que le banc fait de lui-même, en fraction de la durée : deux pages d'erreur dont on
        # revient à l'instance, deux changements d'instance.
        duree = a.minutes * 60
        evenements = sorted([
            (0.20, "erreur", lambda: aller("panne", panne)), (0.20 + 10 / duree, "retour", lambda: aller("acme", instance)),
            (0.40, "autre instance", lambda: aller("evil", autre_instance)),
            (0.60, "instance", lambda: aller("acme", instance)),
            (0.75, "erreur", lambda: aller("panne", panne)), (0.75 + 10 / duree, "retour", lambda: aller("acme", instance)),
        ], key=lambda e: e[0])
        premier = None
        try:
            debut = time.monotonic()
            fin = debut + duree
            with open(os.path.join(a.sortie, "journee.csv"), "w") as csv:
                csv.write("secondes,rss_interface_mio,pss_arbre_mio,prive_arbre_mio,processus,web,pss_web_mio,"
                          "prive_web_mio,telechargements\n")
                prochain = debut + a.intervalle
                while time.monotonic() < fin:
                    time.sleep(0.2)
                    maintenant = time.monotonic() - debut
                    while evenements and maintenant >= evenements[0][0] * duree:
                        _, quoi, faire = evenements.pop(0)
                        journal.write(f"=== banc : {quoi}\n")
                        journal.flush()
                        faire()
                    if time.monotonic() < prochain:
                        continue
                    prochain += a.intervalle
                    if proc.poll() is not None:
                        raise banc.Echec(f"{a.qui} s'est arrêté (code {proc.returncode})")
                    t = time.monotonic() - debut
                    r = releve(proc.pid)
                    dl = os.path.join(env["HOME"], "Downloads")
                    r["telechargements"] = len(os.listdir(dl)) if os.path.isdir(dl) else 0
                    r["secondes"] = t
                    echantillons.append(r)
                    if premier is None and t >= a.premier:
                        premier = r
                    cles = ("secondes", "rss_interface_mio", "pss_arbre_mio", "prive_arbre_mio", "processus", "web",
                            "pss_web_mio", "prive_web_mio", "telechargements")
                    csv.write(",".join(f"{r[k]:.1f}" if isinstance(r[k], float) else str(r[k]) for k in cles) + "\n")
                    csv.flush()
                    print(f"{t:7.0f} s  interface {r['rss_interface_mio']:6.1f} Mio  arbre PSS {r['pss_arbre_mio']:6.1f}"
                          f"  privé {r['prive_arbre_mio']:6.1f} Mio  {r['web']} web ({r['prive_web_mio']:.0f} Mio privés)"
                          f"  {r['telechargements']} téléchargements", flush=True)
        finally:
            arreter(proc)
            if service:
                service.kill()
                service.wait()
            journal.close()
        ecart = a.minutes * 60 / 4
        gardes = [e for e in echantillons if e["secondes"] >= ecart]
        dernier = echantillons[-1] if echantillons else None

        def rapport(cle):
            return dernier[cle] / premier[cle] if premier and dernier and premier[cle] else None
        resume = {
            "qui": a.qui, "minutes": a.minutes, "echantillons": len(echantillons),
            "interface_mio_par_heure": pente_par_heure([(e["secondes"], e["rss_interface_mio"]) for e in gardes]),
            "arbre_pss_mio_par_heure": pente_par_heure([(e["secondes"], e["pss_arbre_mio"]) for e in gardes]),
            "arbre_prive_mio_par_heure": pente_par_heure([(e["secondes"], e["prive_arbre_mio"]) for e in gardes]),
            "premier": premier, "dernier": dernier,
            "fin_sur_premier_pss": rapport("pss_arbre_mio"), "fin_sur_premier_prive": rapport("prive_arbre_mio"),
            "web_max": max((e["web"] for e in echantillons), default=0),
            "telechargements": dernier["telechargements"] if dernier else 0,
        }
        print({k: v for k, v in resume.items() if k not in ("premier", "dernier")}, flush=True)
        with open(os.path.join(a.sortie, "journee.json"), "w") as f:
            json.dump(resume, f, indent=1, ensure_ascii=False)
        return 0
    finally:
        serveur.shutdown()
        banc.arreter_fonds(fonds)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--qui", default="ixo", choices=("ixo", "ixo-avant", "nue", "chromium"))
    p.add_argument("--ixo", default=os.path.join(banc.RACINE, "build-bench", "main_linux", "ixo"))
    p.add_argument("--ixo-avant", default="", help="un autre exécutable d'ixo (--qui ixo-avant)")
    p.add_argument("--outils", default=os.path.join(banc.RACINE, "build-bench", "bench"))
    p.add_argument("--service-notifications", default="",
                   help="service de notifications de remplacement (tests/e2e), sinon les notifications sont refusées")
    p.add_argument("--env", action="append", default=[], help="CLE=VALEUR : l'application lancée avec cet environnement en plus")
    p.add_argument("--domaine", default="ixo.example")
    p.add_argument("--minutes", type=float, default=30)
    p.add_argument("--intervalle", type=float, default=10)
    p.add_argument("--premier", type=float, default=20, help="secondes après le lancement du relevé « premier chargement »")
    p.add_argument("--pas", type=int, default=5, help="secondes entre deux actions de la page")
    p.add_argument("--sortie", default=os.path.join(banc.RACINE, "build-bench", "journee"))
    p.add_argument("--dedans", action="store_true", help=argparse.SUPPRESS)
    a = p.parse_args()
    a.ixo, a.outils, a.sortie = os.path.abspath(a.ixo), os.path.abspath(a.outils), os.path.abspath(a.sortie)
    a.ixo_avant = os.path.abspath(a.ixo_avant) if a.ixo_avant else ""
    if a.qui == "ixo-avant" and not a.ixo_avant:
        p.error("--qui ixo-avant demande --ixo-avant")
    if a.qui == "chromium" and not shutil.which("chromium"):
        p.error("chromium absent")
    if a.service_notifications:
        a.service_notifications = os.path.abspath(a.service_notifications)
    os.makedirs(a.sortie, exist_ok=True)
    return banc.executer_isole("journee.py", a, journee)


if __name__ == "__main__":
    sys.exit(main())
