#!/usr/bin/env python3
"""Une journée de travail en accéléré : ixo reste sur l'instance du banc pendant que la page
passe d'une page à l'autre, ouvre et ferme des fenêtres surgissantes, télécharge de petits
fichiers et envoie des notifications, toutes les quelques secondes. Toutes les 10 s, la
mémoire résidente du processus d'interface et la somme des PSS de l'arbre sont relevées ;
la croissance par heure du processus d'interface est la pente des moindres carrés, le
premier quart d'heure de mise en route écarté s'il en reste assez.

Reprend le monde privé de banc.py (espace de noms, dnsmasq, HTTPS local, Xvfb, bus privé).
En root :  python3 bench/journee.py --minutes 30
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, ICI)
import banc  # noqa: E402
from banc import Instance, arreter, descendants, ecrire, environnement, lire, monde, pss_ko  # noqa: E402

PAGES = 4

# Chaque page fait une action toutes les `pas` secondes, tour à tour : notification,
# fenêtre surgissante ouverte puis refermée, téléchargement, page suivante. Le compte des
# actions passe d'une page à l'autre dans l'adresse.
SCRIPT = """
(function () {
  var pas = %(pas)d, n = +(new URLSearchParams(location.search).get('n') || 0), k = %(page)d;
  function suivante() {
    n++;
    var action = n %% 4;
    if (window.Notification && Notification.permission === 'granted')
      new Notification('Relance ' + n, {body: 'Dossier DOS-' + (1000 + n %% 60) + ' à relancer'});
    if (action === 1) {
      var w = window.open('/surgissante?n=' + n, 'surgissante', 'width=520,height=420');
      setTimeout(function () { if (w) w.close(); }, pas * 500);
    } else if (action === 2) {
      location.href = '/telecharger/note-' + n + '.txt';
    } else if (action === 3) {
      location.href = '/p/' + ((k %% %(pages)d) + 1) + '?n=' + n;
      return;
    }
    setTimeout(suivante, pas * 1000);
  }
  setTimeout(suivante, pas * 1000);
})();
"""


class Journee(Instance):
    pas = 5

    def do_GET(self):
        chemin = self.path.split("?")[0]
        if chemin.startswith("/telecharger/"):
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


def rss_ko(pid):
    for ligne in lire(f"/proc/{pid}/status").splitlines():
        if ligne.startswith("VmRSS:"):
            return int(ligne.split()[1])
    return 0


def pente_par_heure(points):
    """Pente des moindres carrés (Mio par heure) de [(secondes, Mio)]."""
    if len(points) < 3:
        return None
    mx = statistics.fmean(t for t, _ in points)
    my = statistics.fmean(v for _, v in points)
    num = sum((t - mx) * (v - my) for t, v in points)
    den = sum((t - mx) ** 2 for t, _ in points)
    return num / den * 3600 if den else None


def journee(a, tmp):
    Journee.pas = a.pas
    hote, ca, serveur, fonds, commun = monde(tmp, a.domaine, gestionnaire=Journee)
    banc.preparer_instance()
    try:
        env = environnement(tmp, "ixo-journee", commun, True)
        env["G_MESSAGES_DEBUG"] = "ixo"
        reglages = os.path.join(env["XDG_CONFIG_HOME"], "ixo")
        ecrire(os.path.join(reglages, "ne-pas-installer"), "")
        ecrire(os.path.join(reglages, "config.json"), '{"Last":"acme","Recents":["acme"]}')
        ecrire(os.path.join(reglages, "notifications.json"), '{"%s": "autorisees"}' % hote)
        service = None
        if a.service_notifications:
            service = subprocess.Popen([a.service_notifications, os.path.join(tmp, "notifications.txt")], env=env,
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            service.stdout.readline()
        journal = open(os.path.join(a.sortie, "journee.log"), "w")
        proc = subprocess.Popen([a.ixo], env=env, stdout=journal, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                start_new_session=True)
        echantillons = []
        try:
            debut = time.monotonic()
            fin = debut + a.minutes * 60
            with open(os.path.join(a.sortie, "journee.csv"), "w") as csv:
                csv.write("secondes,rss_interface_mio,pss_arbre_mio,processus,telechargements\n")
                while time.monotonic() < fin:
                    time.sleep(a.intervalle)
                    if proc.poll() is not None:
                        raise banc.Echec(f"ixo s'est arrêté (code {proc.returncode})")
                    t = time.monotonic() - debut
                    pids = descendants(proc.pid)
                    dl = os.path.join(env["HOME"], "Downloads")
                    n_dl = len(os.listdir(dl)) if os.path.isdir(dl) else 0
                    e = (t, rss_ko(proc.pid) / 1024, pss_ko(pids) / 1024, len(pids), n_dl)
                    echantillons.append(e)
                    csv.write(",".join(f"{x:.1f}" if isinstance(x, float) else str(x) for x in e) + "\n")
                    csv.flush()
                    print(f"{t:7.0f} s  interface {e[1]:6.1f} Mio  arbre {e[2]:6.1f} Mio  {e[3]} processus"
                          f"  {e[4]} téléchargements", flush=True)
        finally:
            arreter(proc)
            if service:
                service.kill()
                service.wait()
            journal.close()
        # Le premier quart d'heure (ou le premier quart de la durée) est la mise en route.
        ecart = min(900, a.minutes * 60 / 4)
        gardes = [e for e in echantillons if e[0] >= ecart]
        resume = {
            "minutes": a.minutes, "echantillons": len(echantillons),
            "interface_mio_par_heure": pente_par_heure([(e[0], e[1]) for e in gardes]),
            "arbre_mio_par_heure": pente_par_heure([(e[0], e[2]) for e in gardes]),
            "interface_debut_fin_mio": (gardes[0][1], gardes[-1][1]) if gardes else None,
            "arbre_debut_fin_mio": (gardes[0][2], gardes[-1][2]) if gardes else None,
            "telechargements": echantillons[-1][4] if echantillons else 0,
        }
        print(resume, flush=True)
        with open(os.path.join(a.sortie, "journee.txt"), "w") as f:
            f.write(repr(resume) + "\n")
        return 0
    finally:
        serveur.shutdown()
        banc.arreter_fonds(fonds)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--ixo", default=os.path.join(banc.RACINE, "build-bench", "main_linux", "ixo"))
    p.add_argument("--service-notifications", default="",
                   help="service de notifications de remplacement (tests/e2e), sinon les notifications sont refusées")
    p.add_argument("--domaine", default="ixo.example")
    p.add_argument("--minutes", type=float, default=30)
    p.add_argument("--intervalle", type=float, default=10)
    p.add_argument("--pas", type=int, default=5, help="secondes entre deux actions de la page")
    p.add_argument("--sortie", default=os.path.join(banc.RACINE, "build-bench", "journee"))
    p.add_argument("--dedans", action="store_true", help=argparse.SUPPRESS)
    a = p.parse_args()
    a.ixo, a.sortie = os.path.abspath(a.ixo), os.path.abspath(a.sortie)
    if a.service_notifications:
        a.service_notifications = os.path.abspath(a.service_notifications)
    return banc.executer_isole("journee.py", a, journee)


if __name__ == "__main__":
    sys.exit(main())
