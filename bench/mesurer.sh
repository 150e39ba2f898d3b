#!/usr/bin/env bash
# Construit ixo en Release avec les outils du banc, puis lance bench/banc.py (en root : il
# crée ses espaces de noms et écoute sur le port 443 de sa boucle locale privée).
# Les options sont celles de banc.py (--essais, --chauffe, --rendus, --concurrents…).
# IXO_AVANT=RÉVISION : construit aussi ixo à cette révision (extraite par git archive dans
# build-bench/avant) et le mesure dans la même série, sous le nom ixo-avant.
set -euo pipefail
cd "$(dirname "$0")/.."
# openbox, wmctrl et xmessage (x11-utils) : un bureau où réduire et couvrir les fenêtres (fond.py).
bash outils/installer.sh chromium libnss3-tools openbox wmctrl x11-utils
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DIXO_TESTS=OFF >/dev/null
ninja -C build-bench ixo vue_nue guetteur accueil_html banc_verifier
if [ -n "${IXO_AVANT:-}" ]; then
  rm -rf build-bench/avant
  mkdir -p build-bench/avant
  git archive "$IXO_AVANT" | tar -x -C build-bench/avant
  cmake -S build-bench/avant -B build-bench/avant/build -G Ninja -DCMAKE_BUILD_TYPE=Release -DIXO_TESTS=OFF >/dev/null
  ninja -C build-bench/avant/build ixo
  set -- --ixo-avant build-bench/avant/build/main_linux/ixo "$@"
fi
exec python3 bench/banc.py "$@"
