#!/usr/bin/env python3
"""Ce que coûte une application laissée derrière les autres fenêtres : le temps processeur
par minute de tout son arbre de processus, au premier plan, réduite (icônifiée) et
entièrement couverte par une autre fenêtre, sur une page d'instance qui vit comme les vraies
(une horloge à la seconde, un indicateur qui tourne, une requête d'attente longue).

Reprend le monde privé de banc.py (espace de noms, dnsmasq, HTTPS local, Xvfb, bus privé) et
y ajoute un gestionnaire de fenêtres (openbox), qui réduit et empile les fenêtres comme un
bureau : wmctrl et xdotool le pilotent. Les concurrents passent à tour de rôle, l'ordre
tourné à chaque tour. En root :  python3 bench/fond.py --essais 3
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, ICI)
import banc  # noqa: E402
from banc import Echec, Instance, arreter, attendre, descendants, executer, lire, monde  # noqa: E402

ATTENTE_S = 15  # la requête d'attente longue : le serveur répond au bout de ce temps

VIVANTE = """
<style>
.tourne { position: fixed; right: 24px; bottom: 24px; width: 28px; height: 28px; border-radius: 50%%;
          border: 4px solid #d6dcf5; border-top-color: #1b3fd4; animation: tourner .8s linear infinite; }
@keyframes tourner { to { transform: rotate(360deg); } }
</style>
<div class="tourne"></div><p id="heure" style="position:fixed;right:70px;bottom:24px;margin:0"></p>
<script>
(function () {
  var heure = document.getElementById('heure');
  setInterval(function () { heure.textContent = new Date().toLocaleTimeString('fr-FR'); }, 1000);
  function attendre() {
    fetch('/attente', {cache: 'no-store'}).then(function () { attendre(); },
                                               function () { setTimeout(attendre, 1000); });
  }
  attendre();
  // Ce que la page sait d'elle-même : cachée ou visible, dit au serveur à chaque changement.
  document.addEventListener('visibilitychange', function () {
    fetch('/visibilite?' + document.visibilityState, {cache: 'no-store'});
  });
})();
</script>
"""


class Vivante(Instance):
    attentes = []  # horloge() de chaque requête d'attente reçue
    visibilite = ["visible"]  # le dernier état que la page a dit d'elle-même

    def do_GET(self):
        chemin = self.path.split("?")[0]
        if chemin == "/attente":
            Vivante.attentes.append(time.monotonic())
            time.sleep(ATTENTE_S)
            try:
                self.repondre(200, "application/json", b"{}", [("Cache-Control", "no-store")])
            except OSError:
                pass  # l'application arrêtée pendant l'attente
        elif chemin == "/visibilite":
            Vivante.visibilite.append(self.path.partition("?")[2])
            self.repondre(204, "text/plain", b"")
        elif chemin == "/":
            html = banc.page_instance().replace("</body>", VIVANTE % () + "</body>")
            self.repondre(200, "text/html; charset=utf-8", html.encode(), [("Cache-Control", "no-cache")])
        else:
            super().do_GET()


def temps_fils(pids):
    """{(pid, tid): (ms de processeur, nom du processus, nom du fil)} pour tout l'arbre."""
    tic = os.sysconf("SC_CLK_TCK")
    fils = {}
    for pid in pids:
        nom = lire(f"/proc/{pid}/comm").strip()
        try:
            taches = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in taches:
            stat = lire(f"/proc/{pid}/task/{tid}/stat")
            if not stat:
                continue
            tete, _, fin = stat.rpartition(")")
            champs = fin.split()
            if len(champs) > 12:
                fils[(pid, int(tid))] = ((int(champs[11]) + int(champs[12])) * 1000 / tic, nom,
                                         tete.partition("(")[2])
    return fils


def mesurer_etat(proc, duree):
    """ms de processeur par minute de tout l'arbre pendant `duree` s, les fils qui dépensent et
    ce que la page se croit (visible, cachée) à la fin."""
    avant = temps_fils(descendants(proc.pid))
    time.sleep(duree)
    apres = temps_fils(descendants(proc.pid))
    ecarts = {}
    for cle, (t, nom, fil) in apres.items():
        d = t - (avant[cle][0] if cle in avant else 0)
        if d > 0:
            ecarts[(nom, fil)] = ecarts.get((nom, fil), 0) + d
    total = sum(ecarts.values())
    detail = sorted(((d * 60 / duree, f"{nom}/{fil}") for (nom, fil), d in ecarts.items()), reverse=True)[:6]
    return total * 60 / duree, [(round(d), n) for d, n in detail], ",".join(Vivante.visibilite)


def fenetres_de(proc, env):
    """Les fenêtres de l'arbre de proc connues du gestionnaire de fenêtres."""
    pids = set(descendants(proc.pid))
    r = executer("wmctrl", "-lp", env=env, check=False)
    ids = []
    for ligne in r.stdout.decode(errors="replace").splitlines():
        champs = ligne.split(None, 4)
        if len(champs) >= 3 and champs[2].isdigit() and int(champs[2]) in pids:
            ids.append(champs[0])
    return ids


def une_journee(c, env_monde, journal, a):
    if c.preparer:
        c.preparer()
    with Instance.verrou:
        Instance.charges.clear()
    Vivante.visibilite = ["visible"]
    journal.write(f"=== {c.nom}\n")
    journal.flush()
    proc = subprocess.Popen(c.commande, env=c.env, stdout=journal, stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL, start_new_session=True)
    couvercle = None
    try:
        attendre(lambda: Instance.charges or None, 40, f"{c.nom} : événement « load »")
        fenetres = attendre(lambda: fenetres_de(proc, env_monde) or None, 10, f"{c.nom} : fenêtre")
        time.sleep(a.pose)
        mesure = {}
        debut = len(Vivante.attentes)
        mesure["premier_plan"] = mesurer_etat(proc, a.duree)
        for etat in a.etats:
            if etat == "reduite":
                for f in fenetres:
                    executer("xdotool", "windowminimize", str(int(f, 16)), env=env_monde)
                time.sleep(a.pose)
                mesure["reduite"] = mesurer_etat(proc, a.duree)
                for f in fenetres:
                    executer("wmctrl", "-i", "-a", f, env=env_monde)
            else:
                # Une fenêtre de la taille de l'écran par-dessus : l'application est entièrement couverte.
                couvercle = subprocess.Popen(["xmessage", "-title", "couvercle", "-geometry", "1600x1000+0+0",
                                              "couvercle"], env=env_monde, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL)
                attendre(lambda: "couvercle" in executer("wmctrl", "-l", env=env_monde, check=False).stdout.decode()
                         or None, 10, "la fenêtre qui couvre")
                time.sleep(a.pose)
                mesure["couverte"] = mesurer_etat(proc, a.duree)
                couvercle.kill()
                couvercle.wait()
                couvercle = None
            time.sleep(a.pose)
        mesure["attentes"] = len(Vivante.attentes) - debut
        return mesure
    finally:
        if couvercle:
            couvercle.kill()
            couvercle.wait()
        arreter(proc)


def fond(a, tmp):
    hote, ca, serveur, fonds, commun = monde(tmp, a.domaine, gestionnaire=Vivante)
    banc.preparer_instance()
    env_monde = dict(os.environ, **commun)
    fonds.append(subprocess.Popen(["openbox", "--sm-disable"], env=env_monde, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL))
    attendre(lambda: executer("wmctrl", "-m", env=env_monde, check=False).returncode == 0 or None, 10,
             "le gestionnaire de fenêtres")
    journal = open(os.path.join(a.sortie, "fond.log"), "w")
    try:
        cs = [c for c in banc.concurrents(a, tmp, hote, ca, commun)["instance"] if c.nom in a.seulement]
        brut = {c.nom: [] for c in cs}
        for tour in range(a.essais):
            for c in cs[tour % len(cs):] + cs[:tour % len(cs)]:
                m = une_journee(c, env_monde, journal, a)
                brut[c.nom].append(m)
                print(f"essai {tour + 1}  {c.nom:<14}" + "".join(
                    f"  {e} {m[e][0]:6.0f} ms/min ({m[e][2]})" for e in ("premier_plan", "reduite", "couverte") if e in m)
                    + f"  attentes {m['attentes']}", flush=True)
                for e in ("premier_plan", "reduite", "couverte"):
                    if e in m:
                        print(f"      {e:<13} " + ", ".join(f"{n} {d}" for d, n in m[e][1]), flush=True)
        resultats = {}
        for nom, ms in brut.items():
            resultats[nom] = {}
            for e in ("premier_plan", "reduite", "couverte"):
                v = [m[e][0] for m in ms if e in m]
                if not v:
                    continue
                q = statistics.quantiles(v, n=4) if len(v) > 1 else [v[0]] * 3
                resultats[nom][e] = {"mediane": statistics.median(v), "q1": q[0], "q3": q[2], "valeurs": v}
        lignes = ["| concurrent | premier plan (ms/min) | réduite (ms/min) | couverte (ms/min) | réduite / chromium |"
                  " couverte / chromium |", "|---|---|---|---|---|---|"]

        def rapport(nom, e):
            base = resultats.get("chromium", {}).get(e, {}).get("mediane")
            return f"{resultats[nom][e]['mediane'] / base:.2f}" if base and e in resultats[nom] else "—"
        for nom, r in resultats.items():
            lignes.append(f"| {nom} | " + " | ".join(
                f"{r[e]['mediane']:.0f} ({r[e]['q1']:.0f}–{r[e]['q3']:.0f})" if e in r else "—"
                for e in ("premier_plan", "reduite", "couverte")) + f" | {rapport(nom, 'reduite')} |"
                f" {rapport(nom, 'couverte')} |")
        texte = "\n".join(lignes)
        print(texte)
        with open(os.path.join(a.sortie, "fond.md"), "w") as f:
            f.write(texte + "\n")
        with open(os.path.join(a.sortie, "fond.json"), "w") as f:
            json.dump({"date": time.strftime("%Y-%m-%d %H:%M"), "duree_s": a.duree, "brut": brut,
                       "resultats": resultats}, f, indent=1, ensure_ascii=False)
        return 0
    finally:
        journal.close()
        serveur.shutdown()
        banc.arreter_fonds(fonds)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--ixo", default=os.path.join(banc.RACINE, "build-bench", "main_linux", "ixo"))
    p.add_argument("--ixo-avant", default="", help="un autre exécutable d'ixo mesuré dans la même série (ixo-avant)")
    p.add_argument("--variante", action="append", default=[],
                   help="nom:CLE=VALEUR[;CLE=VALEUR] : ixo lancé avec cet environnement en plus (ixo-nom)")
    p.add_argument("--outils", default=os.path.join(banc.RACINE, "build-bench", "bench"))
    p.add_argument("--domaine", default="ixo.example")
    p.add_argument("--essais", type=int, default=3)
    p.add_argument("--duree", type=float, default=30, help="secondes de mesure par état")
    p.add_argument("--pose", type=float, default=6, help="secondes laissées après chaque changement d'état")
    p.add_argument("--seulement", default="ixo,ixo-avant,nue-logiciel,chromium")
    p.add_argument("--etats", default="reduite,couverte", help="l'ordre des états mesurés après le premier plan")
    p.add_argument("--sortie", default=os.path.join(banc.RACINE, "build-bench", "fond"))
    p.add_argument("--dedans", action="store_true", help=argparse.SUPPRESS)
    a = p.parse_args()
    a.ixo, a.outils, a.sortie = (os.path.abspath(x) for x in (a.ixo, a.outils, a.sortie))
    a.ixo_avant = os.path.abspath(a.ixo_avant) if a.ixo_avant else ""
    a.seulement = [c for c in a.seulement.split(",") if c]
    a.etats = [e for e in a.etats.split(",") if e in ("reduite", "couverte")]
    a.seulement += ["ixo-" + v.partition(":")[0] for v in a.variante]
    # Ce que banc.concurrents attend d'autre.
    a.variante_nue, a.rendus, a.concurrents = [], ["logiciel"], ["chromium"]
    return banc.executer_isole("fond.py", a, fond)


if __name__ == "__main__":
    sys.exit(main())
