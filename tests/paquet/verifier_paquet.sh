#!/usr/bin/env bash
# Le paquet Debian d’ixo, de bout en bout : construit par cpack, vérifié par les outils de
# Debian, installé par apt dans un Debian 12 propre (sans rien du dossier de construction),
# puis lancé sous Xvfb dans ce système, dont on garde une capture.
# Arguments : dossier de construction, version attendue.
# Le système propre est gardé dans IXO_RACINE_CACHE (/var/cache/ixo-racine-test par défaut)
# d’un passage à l’autre ; il est refait quand il manque ou que les sources apt ont changé.
set -euo pipefail
construction=$(cd "$1" && pwd)
version=$2
ici=$(cd "$(dirname "$0")" && pwd)
cache=${IXO_RACINE_CACHE:-/var/cache/ixo-racine-test}
sauter() { echo "SAUTÉ : $*"; exit 77; }
echec() { echo "ÉCHEC : $*" >&2; exit 1; }
etape() { echo "== $* ($(date +%T))"; }

travail=$(mktemp -d /tmp/ixo-paquet.XXXXXX)
trap 'rm -rf "$travail"' EXIT

etape "construction du paquet"
rm -f "$construction"/paquets/ixo_*.deb
(cd "$construction" && cpack -G DEB --config CPackConfig.cmake >"$travail/cpack.log") || {
  cat "$travail/cpack.log"; echec "cpack"; }
deb="$construction/paquets/ixo_${version}_amd64.deb"
[ -f "$deb" ] || echec "pas de $deb : $(ls "$construction"/paquets)"

etape "contenu et métadonnées"
champ() { dpkg-deb -f "$deb" "$1"; }
[ "$(champ Package)" = ixo ] || echec "Package : $(champ Package)"
[ "$(champ Version)" = "$version" ] || echec "Version : $(champ Version), attendu $version"
[ "$(champ Architecture)" = amd64 ] || echec "Architecture : $(champ Architecture)"
attendus="/usr/bin/ixo
/usr/share/applications/fr.ixo.Ixo.desktop
/usr/share/doc/ixo/changelog.gz
/usr/share/doc/ixo/copyright
/usr/share/icons/hicolor/scalable/apps/fr.ixo.Ixo.svg
/usr/share/man/man1/ixo.1.gz
/usr/share/metainfo/fr.ixo.Ixo.metainfo.xml"
for t in 16 24 32 48 64 128 256 512; do
  attendus+=$'\n'"/usr/share/icons/hicolor/${t}x${t}/apps/fr.ixo.Ixo.png"
done
fichiers=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|' | sort)
diff <(echo "$attendus" | sort) <(echo "$fichiers") || echec "fichiers du paquet (- attendu, + présent)"
dpkg-deb -x "$deb" "$travail/contenu"
c="$travail/contenu"
# Les tailles des PNG : celles que leur dossier annonce.
python3 - "$c/usr/share/icons/hicolor" <<'PY'
import glob, struct, sys
for png in glob.glob(sys.argv[1] + "/*x*/apps/*.png"):
    with open(png, "rb") as f:
        tete = f.read(24)
    assert tete[:8] == b"\x89PNG\r\n\x1a\n", png
    l, h = struct.unpack(">II", tete[16:24])
    taille = png.split("/")[-3]
    assert f"{l}x{h}" == taille, f"{png} : {l}x{h}"
PY
# Rien du dossier de construction dans le programme : ni chemin de recherche, ni chemin écrit.
if readelf -d "$c/usr/bin/ixo" | grep -E 'RPATH|RUNPATH'; then echec "chemin de recherche dans ixo"; fi
if grep -qF "$construction" "$c/usr/bin/ixo"; then echec "ixo mentionne $construction"; fi
[ -x "$c/usr/bin/ixo" ] || echec "ixo n’est pas exécutable"

# Les dépendances : exactement les paquets des bibliothèques que le programme charge, parmi
# lesquelles WebKitGTK 6.0, GTK 4, utf8proc et uriparser ; aucun paquet de développement.
depends=$(champ Depends)
echo "Depends: $depends"
mapfile -t deps < <(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | sed '/^$/d' | sort -u)
necessaires=$(objdump -p "$c/usr/bin/ixo" | awk '/NEEDED/ {print $2}')
mapfile -t proprietaires < <(
  echo "$necessaires" | while read -r so; do
    # Sans sortie anticipée : ldconfig coupé en plein envoi ferait échouer le tube.
    chemin=$(ldconfig -p | awk -v so="$so" '$1 == so && /x86-64/ && !vu {vu = $NF} END {print vu}')
    [ -n "$chemin" ] || { echo "introuvable:$so"; continue; }
    # Le propriétaire, sous le chemin résolu ou sous celui du lien (/lib fusionné dans /usr/lib).
    { dpkg -S "$(readlink -f "$chemin")" 2>/dev/null || dpkg -S "$chemin"; } | sed -n '1s/:.*//p'
  done | sort -u)
diff <(printf '%s\n' "${proprietaires[@]}") <(printf '%s\n' "${deps[@]}") ||
  echec "Depends ne suit pas les bibliothèques chargées (- chargées, + déclarées)"
# Les dictionnaires de l’orthographe, français et anglais, recommandés.
recommends=$(champ Recommends)
echo "Recommends: $recommends"
for d in hunspell-fr hunspell-en-us; do
  tr ',|' '\n\n' <<<"$recommends" | sed 's/^ *//; s/[ (].*//' | grep -qx "$d" || echec "Recommends sans $d"
done
for so in libwebkitgtk-6.0.so libgtk-4.so libutf8proc.so liburiparser.so; do
  grep -q "^$so" <<<"$necessaires" || echec "ixo ne charge pas $so"
done
if printf '%s\n' "${deps[@]}" | grep -- '-dev$'; then echec "dépendance de développement"; fi

etape "lintian, desktop-file-validate, appstreamcli"
lintian --fail-on error,warning --display-info "$deb" | tee "$travail/lintian.log"
desktop-file-validate "$c/usr/share/applications/fr.ixo.Ixo.desktop"
appstreamcli validate --no-net --pedantic "$c/usr/share/metainfo/fr.ixo.Ixo.metainfo.xml"
grep -q "<release version=\"$version\"" "$c/usr/share/metainfo/fr.ixo.Ixo.metainfo.xml" ||
  echec "la fiche AppStream n’annonce pas la version $version"

etape "système Debian 12 propre"
[ "$(id -u)" -eq 0 ] || sauter "il faut être root pour bâtir et monter le système d’essai"
unshare --mount --pid --fork true 2>/dev/null || sauter "les espaces de noms (montage, processus) sont refusés ici"
command -v mmdebstrap >/dev/null || echec "mmdebstrap absent (outils/installer.sh l’installe)"
mkdir -p "$cache/archives/partial"
python3 "$ici/sources_machine.py" >"$travail/sources.list"
# La configuration d’acquisition de la machine (mandataire, dates…) vaut aussi dans la racine.
apt-config dump Acquire >"$travail/acquisition.conf"
# Les listes apt restent dans la racine : avec les archives gardées, un passage suivant
# installe sans réseau.
options=(--mode=root --variant=apt --include=xvfb,x11-apps,x11-utils,xauth,dbus-daemon,ca-certificates
  --skip=cleanup/apt/lists)
empreinte=$(cat "$travail/sources.list" "$travail/acquisition.conf" <(echo "${options[*]}") | sha256sum | cut -c1-16)
if [ "$(cat "$cache/racine/.ixo-empreinte" 2>/dev/null)" != "$empreinte" ]; then
  echo "la racine est (re)faite dans $cache/racine"
  rm -rf "$cache/racine" "$cache/racine.neuve"
  mmdebstrap "${options[@]}" --aptopt="$travail/acquisition.conf" bookworm "$cache/racine.neuve" "$travail/sources.list" >"$travail/mmdebstrap.log" 2>&1 || {
    tail -30 "$travail/mmdebstrap.log"; echec "mmdebstrap"; }
  echo "$empreinte" >"$cache/racine.neuve/.ixo-empreinte"
  mv "$cache/racine.neuve" "$cache/racine"
fi

etape "installation par apt et lancement sous Xvfb"
cp "$deb" "$travail/ixo.deb"
cp "$ici/dans_racine.sh" "$travail/"
# Tout se passe dans un espace de noms de montage : une couche d’écriture jetable sur la
# racine gardée, que rien de ce passage ne modifie. Et dans un espace de noms de processus :
# à sa sortie, rien de ce qui a été lancé dans la racine ne survit.
unshare --mount --pid --propagation private --fork bash -s "$cache" "$travail" "$version" <<'NS'
set -euo pipefail
cache=$1 travail=$2 version=$3
mkdir -p "$travail/couche"
mount -t tmpfs -o size=4g tmpfs "$travail/couche"
mkdir -p "$travail/couche/haut" "$travail/couche/trav" "$travail/r"
if ! mount -t overlay overlay -o "lowerdir=$cache/racine,upperdir=$travail/couche/haut,workdir=$travail/couche/trav" "$travail/r"; then
  echo "pas de système de fichiers superposé : copie de la racine"
  cp -a "$cache/racine/." "$travail/couche/haut/"
  mount --bind "$travail/couche/haut" "$travail/r"
fi
r=$travail/r
mount -t proc proc "$r/proc"
mount --rbind /sys "$r/sys"
mount --rbind /dev "$r/dev"
mount -t tmpfs tmpfs "$r/tmp"
mount --bind "$cache/archives" "$r/var/cache/apt/archives"
cp /etc/resolv.conf "$r/etc/resolv.conf" 2>/dev/null || true
cp "$travail/ixo.deb" "$travail/dans_racine.sh" "$r/tmp/"
chroot "$r" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 bash /tmp/dans_racine.sh "$version"
cp "$r/tmp/capture.xwd" "$travail/"
NS
convert "xwd:$travail/capture.xwd" "$construction/paquets/capture-racine.png"
# La vue web seule, sous la barre de menus : la page d’accueil et ses dégradés y donnent des
# milliers de couleurs, une vue restée vide une ou deux.
couleurs=$(convert "$construction/paquets/capture-racine.png" -crop 1280x700+0+60 +repage -format '%k' info:)
echo "capture : $construction/paquets/capture-racine.png ($couleurs couleurs dans la vue)"
[ "$couleurs" -ge 256 ] || echec "la vue est presque unie ($couleurs couleurs) : la page ne s’est pas affichée"
echo "paquet vérifié"
