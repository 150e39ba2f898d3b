#!/usr/bin/env bash
# Installe ce qu'il faut, construit ixo et le lance.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"
bash outils/installer.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ ! -x build/main_linux/ixo ]; then
  echo "ixo est construit ; la fenêtre Linux n'existe pas encore dans cette version."
  exit 0
fi
exec build/main_linux/ixo "$@"
