#!/usr/bin/env bash
# Sur un Mac, après « cmake --build build » (et la signature) : ixo.app ne dépend que du
# système (/usr/lib, /System), pour chaque architecture, et porte les droits caméra et micro.
# Usage : bash outils/verifier_app_mac.sh build/main_darwin/ixo.app
set -euo pipefail
app=${1:?chemin de ixo.app}
exe="$app/Contents/MacOS/ixo"
echec=0
for arch in $(lipo -archs "$exe"); do
  # La première ligne nomme le fichier lui-même.
  etrangeres=$(otool -arch "$arch" -L "$exe" | tail -n +2 | awk '{print $1}' | grep -Ev '^(/usr/lib/|/System/)' || true)
  if [ -n "$etrangeres" ]; then
    echo "ÉCHEC $arch : dépendances hors du système :"; echo "$etrangeres"; echec=1
  else
    echo "ok    $arch : dépendances du système seulement"
  fi
done
droits=$(codesign -d --entitlements - --xml "$app" 2>/dev/null || true)
for cle in com.apple.security.device.camera com.apple.security.device.audio-input; do
  if grep -q "$cle" <<<"$droits"; then echo "ok    droit $cle"; else echo "ÉCHEC droit $cle absent"; echec=1; fi
done
exit $echec
