#!/usr/bin/env bash
# Installe ce qui manque sur Debian 12 (en root), par ensemble :
#   lancer : construire ixo et le lancer (outils/lancer.sh), rien de plus ;
#   paquet : lancer, et faire le paquet .deb (README, « Installer ») ;
#   tester : tout ce que outils/tester.sh demande (l'ensemble pris sans argument).
# Les arguments suivants sont des paquets de plus (le banc : chromium, libnss3-tools).
# Idempotent : ne touche à apt que s'il manque quelque chose.
set -euo pipefail

ensemble=tester
case "${1:-}" in
  lancer | paquet | tester) ensemble=$1; shift ;;
esac

# Construire ixo et le lancer ; sans écran, sous Xvfb, le temps d'une capture de sa fenêtre.
lancer=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libutf8proc-dev liburiparser-dev
  # Les suffixes publics du bandeau (le domaine enregistrable en gras).
  libpsl-dev
  libgtk-4-dev libwebkitgtk-6.0-dev libepoxy-dev
  ca-certificates
  xvfb xauth xdotool imagemagick
  # L'orthographe pendant la frappe : français et anglais (recommandés par le paquet .deb).
  hunspell-fr hunspell-en-us
)

# Le paquet : dpkg-shlibdeps en tire les dépendances, rsvg-convert les icônes PNG.
paquet=(
  dpkg-dev file binutils librsvg2-bin
)

# Les tests, le banc et la vérification du paquet.
tester=(
  git python3
  # Les objets compilés gardés d'un passage de outils/tester.sh à l'autre.
  ccache
  clang libc++-14-dev libc++abi-14-dev libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxext-dev
  libgl1-mesa-dri libegl-mesa0
  dnsmasq-base iproute2 util-linux openssl
  xdg-user-dirs hyperfine
  xclip dbus-daemon xdg-utils locales
  # Le paquet et sa vérification dans un Debian 12 propre.
  fakeroot lintian desktop-file-utils appstream mmdebstrap
  # Les lecteurs d'écran de bout en bout : le bus d'accessibilité et son client Python ; le
  # portail des réglages de remplacement (GLib en Python) et les réglages de GNOME.
  at-spi2-core python3-pyatspi python3-gi gsettings-desktop-schemas
)
# Le moteur d'accessibilité des tests de pages vient du registre npm : il faut npm (celui de
# Debian, sauf s'il y en a déjà un).
if ! command -v npm >/dev/null 2>&1; then tester+=(npm); fi

# La coquille macOS construite pour arm64, ses tests passés sous qemu-user : la chaîne
# croisée et les bibliothèques arm64 de multiarch (de uriparser, la bibliothèque seule :
# voir cmake/aarch64-linux-gnu/liburiparser.pc).
if [ "$ensemble" = tester ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  if [ "$(id -u)" -eq 0 ]; then dpkg --add-architecture arm64; else sudo dpkg --add-architecture arm64; fi
fi
tester+=(g++-aarch64-linux-gnu qemu-user libc6:arm64 libstdc++6:arm64
  libgtest-dev:arm64 libgmock-dev:arm64 libutf8proc-dev:arm64 liburiparser1:arm64)
tester+=(libpsl-dev:arm64)

paquets=("${lancer[@]}")
case "$ensemble" in
  paquet) paquets+=("${paquet[@]}") ;;
  tester) paquets+=("${paquet[@]}" "${tester[@]}") ;;
esac
paquets+=("$@")

manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done

if ((${#manquants[@]})); then
  echo "installation : ${manquants[*]}"
  sudo_=""
  [ "$(id -u)" -eq 0 ] || sudo_="sudo"
  $sudo_ apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y -qq --no-install-recommends "${manquants[@]}"
fi

# Les tests de pages et de bout en bout tournent en français, comme les utilisateurs d'ixo :
# la locale fr_FR.UTF-8 doit exister.
if [ "$ensemble" = tester ] && ! locale -a 2>/dev/null | grep -qix 'fr_FR\.utf-\?8'; then
  echo "locale : fr_FR.UTF-8"
  sudo_=""
  [ "$(id -u)" -eq 0 ] || sudo_="sudo"
  # Par /etc/locale.gen : une reconfiguration de « locales » la garde.
  $sudo_ sed -i 's/^# *\(fr_FR\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'fr_FR.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' | $sudo_ tee -a /etc/locale.gen >/dev/null
  $sudo_ locale-gen
fi
