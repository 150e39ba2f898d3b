"""Une page d'un autre site dans la fenêtre principale renvoie vers l'application de réunion
puis se recharge, douze fois, sans clic : chaque document validé rendait la part d'un départ
sans clic, et l'application partait douze fois. Elle part une fois. La page de réunion de
l'instance, que l'utilisateur ouvre d'un clic, renvoie encore vers l'application, une fois."""
import time

PAGE = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Acme</title></head>
<body style="font-size:40px">
<p><a href="https://autre.test/boucle">Un article d'un autre site</a></p>
<p><a href="/reunion-equipe">Rejoindre la réunion</a></p>
</body></html>"""

# Douze documents : chacun renvoie vers l'application, puis se recharge ; le dernier rend
# l'instance, sans clic lui non plus.
BOUCLE = """<!doctype html><html><head><meta charset="utf-8"><title>Boucle</title></head><body><script>
var n = Number(sessionStorage.getItem('n') || 0) + 1;
sessionStorage.setItem('n', String(n));
setTimeout(function () { location.href = 'msteams:/l/boucle?n=' + n; }, 150);
setTimeout(function () {
  if (n < 12) location.reload();
  else location.href = 'https://%(acme)s/?revenu';
}, 1200);
</script></body></html>"""

REUNION = """<!doctype html><html><head><meta charset="utf-8"><title>Réunion</title></head><body>
<p>Ouverture de la réunion…</p>
<script>setTimeout(function () { location.href = 'msteams:/l/meetup-join/equipe'; }, 300);</script>
</body></html>"""


def PREPARER(m):
    for chemin in ("/", "/?revenu"):
        m.serveur.routes[(m.hote_acme, chemin)] = PAGE
    m.serveur.routes[("autre.test", "/boucle")] = BOUCLE % {"acme": m.hote_acme}
    m.serveur.routes[(m.hote_acme, "/reunion-equipe")] = REUNION


def DEROULER(m):
    m.ixo.lancer("acme")
    f = m.fenetre(m.titre_acme)
    time.sleep(1)
    m.ecran.focaliser(f)
    m.ecran.cliquer(f, 150, 70)  # l'article
    m.attendre(lambda: m.requetes(m.hote_acme, "/?revenu"), 40, "fin de la boucle de la page")
    documents = len(m.requetes("autre.test", "/boucle"))
    time.sleep(1)
    lancees = [l for l in m.lire(m.chemin("reunion.txt")).splitlines() if "boucle" in l]
    m.verifier(documents == 12 and len(lancees) <= 1,
               f"{documents} documents d'une page qui se recharge, sans clic : "
               f"{len(lancees)} lancement(s) de l'application de réunion")

    # L'utilisateur ouvre la page de réunion d'un clic : elle renvoie vers l'application.
    m.attendre(lambda: m.ecran.titre(f) == m.titre_acme, 15, "retour sur l'instance")
    time.sleep(1.5)
    m.ecran.focaliser(f)
    m.ecran.cliquer(f, 150, 165)
    m.attendre(lambda: "meetup-join/equipe" in m.lire(m.chemin("reunion.txt")), 15, "application de réunion")
    time.sleep(1)
    equipe = [l for l in m.lire(m.chemin("reunion.txt")).splitlines() if "meetup-join/equipe" in l]
    m.verifier(equipe == ["msteams:/l/meetup-join/equipe"],
               f"la page de réunion ouverte d'un clic ouvre son application, une fois ({len(equipe)})")
