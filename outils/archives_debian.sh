#!/usr/bin/env bash
# Les archives d’origine de utf8proc, uriparser, libpsl et de la liste des suffixes publics,
# prises par apt aux paquets source Debian des sources de la machine (lignes « deb » changées
# en « deb-src », dans un état apt à part : rien n’est changé dans la configuration de la
# machine). Usage : dossier.
set -euo pipefail
dossier=$(mkdir -p "$1" && cd "$1" && pwd)
ici=$(cd "$(dirname "$0")/.." && pwd)
if ls "$dossier"/utf8proc_2.8.0.orig.tar.gz "$dossier"/uriparser_0.9.7+dfsg.orig.tar.xz \
  "$dossier"/libpsl_0.21.2.orig.tar.xz "$dossier"/publicsuffix_20230209.2326.orig.tar.gz >/dev/null 2>&1; then exit 0; fi
etat="$dossier/apt"
mkdir -p "$etat/listes/partial" "$etat/cache/archives/partial"
python3 "$ici/tests/paquet/sources_machine.py" | sed 's/^deb /deb-src /' >"$etat/sources.list"
options=(-o Dir::Etc::SourceList="$etat/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o Dir::State::Lists="$etat/listes" -o Dir::Cache="$etat/cache" -o APT::Sandbox::User=root)
apt-get -qq "${options[@]}" update
cd "$dossier"
apt-get -qq "${options[@]}" source --download-only utf8proc=2.8.0-1 uriparser=0.9.7+dfsg-2 \
  libpsl=0.21.2-1 publicsuffix=20230209.2326-1
