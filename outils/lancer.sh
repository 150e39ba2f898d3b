#!/usr/bin/env bash
# Installe ce qu'il faut, construit ixo et le lance. Sans écran, ixo tourne sous Xvfb le temps
# d'une capture de sa fenêtre, dont le chemin est donné.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"
bash outils/installer.sh lancer
# Un dossier neuf se configure sans les tests, dont les outils ne sont pas installés ici ; un
# dossier déjà configuré (par outils/tester.sh) garde ses réglages.
options=()
[ -f build/CMakeCache.txt ] || options=(-DIXO_TESTS=OFF -DIXO_BENCH=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build build -j "$(nproc)" --target ixo
ixo=build/main_linux/ixo

# En root dans un conteneur, bwrap peut ne pas obtenir ses espaces de noms : WebKitGTK ne
# lancerait alors aucune page. Seulement dans ce cas, et seulement ici et dans les tests.
if [ "$(id -u)" -eq 0 ] && ! bwrap --ro-bind / / --dev /dev --proc /proc --unshare-all true 2>/dev/null; then
  export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$ixo" "$@"
fi

source outils/ecran.sh
ecran_demarrer
"$ixo" "$@" &
pid=$!
fenetre=""
for _ in $(seq 1 150); do
  fenetre=$(xdotool search --onlyvisible --name '^ixo' 2>/dev/null | head -n 1 || true)
  [ -n "$fenetre" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "ixo s'est arrêté avant d'ouvrir sa fenêtre." >&2; exit 1; }
  sleep 0.2
done
if [ -z "$fenetre" ]; then
  kill "$pid" 2>/dev/null || true
  echo "La fenêtre d'ixo n'est pas apparue." >&2
  exit 1
fi
capture="$racine/build/ixo-fenetre.png"
eval "$(xdotool getwindowgeometry --shell "$fenetre")"
# Le rendu GL n'est pas dans l'image de la fenêtre seule : on découpe l'écran. On attend que la
# page soit peinte (plus d'une couleur dans la moitié droite, là où l'offre d'installation ne
# se pose pas sans gestionnaire de fenêtres), puis que ses polices arrivent.
for _ in $(seq 1 75); do
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$capture"
  [ "$(identify -format %k "$capture[$((WIDTH / 2))x$((HEIGHT - 40))+$((WIDTH / 2))+40]")" -gt 1 ] && break
  sleep 0.2
done
sleep 1.5
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$capture"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "Pas d'écran : ixo a tourné sous Xvfb ($DISPLAY). Capture de sa fenêtre : $capture"
