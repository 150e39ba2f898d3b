#!/usr/bin/env bash
# Dans le Debian 12 propre : installer le paquet par apt, puis lancer le programme installé
# sous Xvfb, en vérifier la fenêtre et en prendre une capture (/tmp/capture.xwd).
set -euo pipefail
version=$1
export DEBIAN_FRONTEND=noninteractive
installer() { apt-get install -y -q --no-install-recommends /tmp/ixo.deb >/tmp/apt.log 2>&1; }
# Les listes gardées avec la racine peuvent ne plus correspondre au miroir : on les renouvelle.
installer || { apt-get update -q >/dev/null && installer; } || { tail -20 /tmp/apt.log; exit 1; }
grep -E '^Setting up ' /tmp/apt.log | wc -l | xargs echo "paquets installés par apt :"

[ "$(ixo --version)" = "ixo $version" ] || { echo "ixo --version : $(ixo --version)"; exit 1; }
if ldd /usr/bin/ixo | grep 'not found'; then exit 1; fi

export HOME=/tmp/maison XDG_RUNTIME_DIR=/tmp/execution
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Un écran libre, choisi par Xvfb : ceux de la machine sont visibles d’ici.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>/tmp/ecran >/tmp/xvfb.log 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s /tmp/ecran ] && break; sleep 0.1; done
export DISPLAY=:$(cat /tmp/ecran)

# Les fenêtres d’ixo au premier niveau, telles que X les montre, sans la fenêtre de
# rattachement de 1×1 que GDK crée hors de l’écran. Seules comptent celles de la classe que
# l’entrée du paquet annonce : un lanceur épinglé ne reconnaîtrait pas les autres.
classe=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/fr.ixo.Ixo.desktop)
[ -n "$classe" ] || { echo "l’entrée du paquet n’annonce pas de StartupWMClass"; exit 1; }
fenetres() {
  xwininfo -root -children >/tmp/fenetres.txt
  grep -F "\"ixo\": (\"$classe\" \"$classe\")" /tmp/fenetres.txt | grep -vc ' 1x1+' || true
}
lancer() {  # attend la fenêtre, puis que l’affichage se pose
  dbus-run-session -- ixo >/tmp/ixo.log 2>&1 &
  ixo=$!
  for _ in $(seq 600); do
    [ "$(fenetres)" -ge 1 ] && break
    kill -0 "$ixo" 2>/dev/null || break
    sleep 0.1
  done
  [ "$(fenetres)" -ge 1 ] || { echo "pas de fenêtre ixo"; cat /tmp/ixo.log; exit 1; }
  sleep 5
}
arreter() { kill "$ixo" 2>/dev/null || true; wait "$ixo" 2>/dev/null || true; }

# Lancé depuis le paquet : une seule fenêtre, pas d’offre d’ajout au menu.
lancer
n=$(fenetres)
xwd -root -silent >/tmp/capture.xwd
arreter
[ "$n" -eq 1 ] || { echo "$n fenêtres ixo : l’offre d’installation est apparue"; cat /tmp/fenetres.txt; exit 1; }
[ ! -e "$HOME/.local/share/applications" ] || { echo "une entrée de bureau a été écrite"; exit 1; }

# Témoin : sans l’entrée du paquet, le même programme fait l’offre, et on la voit.
rm /usr/share/applications/fr.ixo.Ixo.desktop
rm -rf "$HOME" && mkdir -p "$HOME"
lancer
n=$(fenetres)
arreter
# (GTK peut montrer l’offre en plus d’une fenêtre X : on en attend au moins une de plus.)
[ "$n" -ge 2 ] || { echo "témoin : $n fenêtre ixo, l’offre n’est pas vue"; cat /tmp/fenetres.txt; exit 1; }
kill "$xvfb"
echo "lancement vérifié"
