#!/usr/bin/env bash
# Construit ixo de toutes les façons que la CI exige et passe tous les tests : GCC (tout),
# clang++/libc++ avec AddressSanitizer/UndefinedBehaviorSanitizer et les cibles libFuzzer,
# GCC + ThreadSanitizer (tests de concurrence), arm64 sous émulation (ABI), le paquet Debian.
# Chaque étape ne construit que ce qu'elle passe ; ccache garde les objets d'un passage à
# l'autre, hors du clone.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"

bash outils/installer.sh tester

# Un écran pour les tests de pages et de fenêtres, s'il n'y en a pas.
source outils/ecran.sh
ecran_demarrer

# Les objets compilés d'un passage à l'autre : la CI part d'un clone neuf à chaque fois, le
# cache vit à côté de la racine du test du paquet. Chemins relatifs au clone (CCACHE_BASEDIR),
# sans le dossier courant dans l'empreinte : un clone ailleurs retrouve les mêmes objets (les
# informations de débogage gardent alors le dossier du premier ; le paquet les ôte).
export CCACHE_DIR=${IXO_CCACHE:-/var/cache/ixo-ccache}
export CCACHE_BASEDIR=$racine CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
mkdir -p "$CCACHE_DIR"

parallele=$(nproc)
debut_etape=0 titre_etape=""
etape() {  # titre : le temps de l'étape qui finit, puis le titre de la suivante
  local maintenant
  maintenant=$(date +%s)
  ((debut_etape)) && echo "== $titre_etape : $((maintenant - debut_etape)) s"
  debut_etape=$maintenant titre_etape=${1:-}
  [ -n "$titre_etape" ] && echo "== $titre_etape"
  return 0
}
configurer() {  # dossier, options cmake...
  local dossier=$1; shift
  cmake -S . -B "$dossier" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >/dev/null
}
construire() {  # dossier, cibles (toutes sans rien)...
  local dossier=$1; shift
  if (($#)); then
    cmake --build "$dossier" -j "$parallele" --target "$@"
  else
    cmake --build "$dossier" -j "$parallele"
  fi
}
tester() {  # dossier, options ctest...
  local dossier=$1; shift
  ctest --test-dir "$dossier" --output-on-failure -j "$parallele" "$@"
}

etape "GCC"
# Tout, le banc compris (il n'est pas lancé, mais doit se construire) ; explicites :
# outils/lancer.sh configure un dossier build neuf sans tests ni mesures.
configurer build -DIXO_TESTS=ON -DIXO_BENCH=ON
construire build
tester build -LE paquet

etape "clang++ + libc++ + AddressSanitizer + UndefinedBehaviorSanitizer + libFuzzer"
# Ce qu'un Mac construit : clang, libc++, utf8proc, uriparser et libpsl (et la liste des
# suffixes publics qu'elle intègre) statiques, depuis les archives d'origine des paquets source
# Debian de la même version. Sous les sanitiseurs, les tests qui ne demandent ni page ni
# fenêtre (unitaires, DNS réel, macOS simulé), puis les cibles libFuzzer, dans le même arbre.
bash outils/archives_debian.sh build-libcxx/archives
configurer build-libcxx -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DIXO_LIBCXX=ON \
  -DIXO_BIBLIOTHEQUES_INTERNES=ON -DIXO_ARCHIVES_SOURCES="$racine/build-libcxx/archives" \
  -DIXO_SANITISEURS=address,undefined -DIXO_FUZZ=ON -DIXO_BENCH=OFF
construire build-libcxx ixo_tests_unit ixo_tests_dns ixo_tests_mac ixo_fuzz
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  tester build-libcxx -L 'unit|dns|mac|fuzz'

etape "GCC + ThreadSanitizer"
# Seuls les exécutables de tests de concurrence tournent ici : on ne construit qu'eux.
configurer build-tsan -DIXO_SANITISEURS=thread -DIXO_BENCH=OFF
construire build-tsan ixo_tests_concurrence
TSAN_OPTIONS=halt_on_error=1 tester build-tsan -L concurrence

etape "arm64 (émulation)"
# La coquille macOS et la plateforme simulée construites pour AArch64 (la convention d'appel
# des Mac à puce Apple, au plus près), passées sous qemu-user : le trampoline, le pont, et un
# scénario par forme d'appel de la coquille (étiquette abi, tests/mac/CMakeLists.txt). Le
# reste est le même C++ qu'en x86-64 ; les sanitiseurs restent aux passes x86-64.
configurer build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DIXO_BENCH=OFF
construire build-arm64 ixo_tests_abi
tester build-arm64 -L abi

etape "Paquet Debian (installé dans un Debian 12 propre)"
tester build -L paquet
etape
