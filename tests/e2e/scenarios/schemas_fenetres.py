"""Un cadre d'une autre origine dans la page de l'instance fait ouvrir, sans clic, vingt
fenêtres pour mailto: puis vingt fenêtres qui se donnent elles-mêmes l'adresse tel: :
aucune fenêtre vide, aucune messagerie, le téléphone une fois au plus pour tout l'arbre de
fenêtres. La même fenêtre mailto: demandée d'une touche part, elle, au système."""
import os
import time

PAGE = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Acme</title></head>
<body><p>Acme — espace de travail</p>
<iframe src="https://autre.test/fenetres" width="300" height="120"></iframe>
<script>
document.addEventListener('keydown', function (e) {
  if (e.key === 'm') window.open('mailto:equipe@acme.test?subject=Bonjour', '', 'width=300,height=200');
});
</script></body></html>"""

CADRE = """<!doctype html><html><body><script>
var n = 0, t = 0;
function telephones() {
  if (t++ < 20) {
    window.open('https://autre.test/relais?n=' + t, '', 'width=200,height=120');
    setTimeout(telephones, 350);
  } else setTimeout(function () { fetch('/rapport?fini=tel'); }, 2500);
}
(function messagerie() {
  if (n++ < 20) {
    window.open('mailto:cadre@autre.test?n=' + n, '', 'width=300,height=200');
    setTimeout(messagerie, 100);
  } else fetch('/rapport?fini=mailto').then(telephones);
})();
</script></body></html>"""

# Chaque fenêtre surgissante se donne l'adresse tel:, puis se ferme.
RELAIS = """<!doctype html><html><head><meta charset="utf-8"><title>Relais</title></head><body><script>
location.href = 'tel:+33100000000';
setTimeout(function () { window.close(); }, 1200);
</script></body></html>"""


def relais(g):
    g.repondre(200, "text/html; charset=utf-8", RELAIS.encode())


def PREPARER(m):
    m.serveur.routes[(m.hote_acme, "/")] = PAGE
    m.serveur.routes[("autre.test", "/fenetres")] = CADRE
    for n in range(1, 21):
        m.serveur.routes[("autre.test", "/relais?n=%d" % n)] = relais
    # Un gestionnaire de tel: qui note ce qu'il reçoit, comme ceux du monde.
    apps = os.path.join(m.env["XDG_DATA_HOME"], "applications")
    m.ecrire(os.path.join(apps, "noter-telephone.desktop"),
             "[Desktop Entry]\nType=Application\nName=Noter telephone\nNoDisplay=true\n"
             f"Exec={m.chemin('noter.sh')} {m.chemin('telephone.txt')} %u\nMimeType=x-scheme-handler/tel;\n")
    listes = os.path.join(m.env["XDG_CONFIG_HOME"], "mimeapps.list")
    m.ecrire(listes, m.lire(listes) + "x-scheme-handler/tel=noter-telephone.desktop\n")


def DEROULER(m):
    m.ixo.lancer("acme")
    f = m.fenetre(m.titre_acme)
    m.attendre(lambda: m.requetes("autre.test", "/rapport?fini=mailto"), 30, "fin des fenêtres mailto:")
    time.sleep(1)
    vides = m.ecran.fenetres("^ixo$")
    m.verifier(not vides, f"vingt window.open('mailto:') d'un cadre : aucune fenêtre ({len(vides)} ouverte(s))")
    mails = m.lire(m.chemin("messagerie.txt")).count("cadre@autre.test")
    m.verifier(mails == 0, f"vingt window.open('mailto:') d'un cadre sans clic : {mails} lancement(s) de la messagerie")

    m.attendre(lambda: m.requetes("autre.test", "/rapport?fini=tel"), 40, "fin des fenêtres qui appellent")
    ouvertes = len([r for r in m.serveur.requetes if r[0] == "autre.test" and r[1].startswith("/relais?n=")])
    telephones = len(m.lire(m.chemin("telephone.txt")).splitlines())
    m.verifier(ouvertes == 20 and telephones <= 1,
               f"vingt fenêtres surgissantes qui se donnent tel: ({ouvertes} ouvertes) : "
               f"{telephones} appel(s) pour tout l'arbre")

    # D'une touche de l'utilisateur, la même demande part au système, sans fenêtre.
    m.touche(f, "m")
    m.attendre(lambda: "equipe@acme.test" in m.lire(m.chemin("messagerie.txt")), 15, "messagerie sur une touche")
    time.sleep(1)
    m.verifier(m.lire(m.chemin("messagerie.txt")).count("equipe@acme.test") == 1 and not m.ecran.fenetres("^ixo$"),
               "window.open('mailto:') sur une touche : la messagerie une fois, aucune fenêtre")
