#!/usr/bin/env bash
# Construit ixo en Release avec les outils du banc, puis lance bench/banc.py (en root : il
# crée ses espaces de noms et écoute sur le port 443 de sa boucle locale privée).
# Les options sont celles de banc.py (--essais, --chauffe, --rendus, --concurrents…).
set -euo pipefail
cd "$(dirname "$0")/.."
bash outils/installer.sh chromium libnss3-tools
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DIXO_TESTS=OFF >/dev/null
ninja -C build-bench ixo vue_nue guetteur accueil_html banc_verifier
exec python3 bench/banc.py "$@"
