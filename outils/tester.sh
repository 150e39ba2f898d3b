#!/usr/bin/env bash
# Construit ixo de toutes les façons que la CI exige et passe tous les tests :
# GCC, GCC + AddressSanitizer/UndefinedBehaviorSanitizer, GCC + ThreadSanitizer
# (tests de concurrence), clang++/libc++, et les cibles libFuzzer.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"

bash outils/installer.sh tester

# Un écran pour les tests de pages et de fenêtres, s'il n'y en a pas.
source outils/ecran.sh
ecran_demarrer

parallele=$(nproc)
configurer() {  # dossier, options cmake...
  local dossier=$1; shift
  cmake -S . -B "$dossier" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}
construire() {  # dossier, options cmake...
  configurer "$@"
  cmake --build "$1" -j "$parallele"
}
tester() {  # dossier, options ctest...
  local dossier=$1; shift
  ctest --test-dir "$dossier" --output-on-failure -j "$parallele" "$@"
}

echo "== GCC"
# Explicites : outils/lancer.sh configure un dossier build neuf sans tests ni mesures.
construire build -DIXO_TESTS=ON -DIXO_BENCH=ON
tester build -LE paquet

echo "== GCC + AddressSanitizer + UndefinedBehaviorSanitizer"
construire build-asan -DIXO_SANITISEURS=address,undefined -DIXO_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  tester build-asan -LE 'page|e2e|linux'

echo "== GCC + ThreadSanitizer"
# Seuls les exécutables de tests de concurrence tournent ici : on ne construit qu'eux.
configurer build-tsan -DIXO_SANITISEURS=thread -DIXO_BENCH=OFF
cibles=$(cmake --build build-tsan --target help | sed -n 's/^\([A-Za-z0-9_]*concurrence[A-Za-z0-9_]*\):.*/\1/p')
cmake --build build-tsan -j "$parallele" --target $cibles
TSAN_OPTIONS=halt_on_error=1 tester build-tsan -L concurrence

echo "== clang++ + libc++"
# Avec utf8proc, uriparser et libpsl (et la liste des suffixes publics qu'elle intègre)
# construits ici comme sur un Mac, statiques, depuis les archives d'origine des paquets
# source Debian de la même version.
bash outils/archives_debian.sh build-libcxx/archives
construire build-libcxx -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DIXO_LIBCXX=ON \
  -DIXO_BIBLIOTHEQUES_INTERNES=ON -DIXO_ARCHIVES_SOURCES="$racine/build-libcxx/archives"
tester build-libcxx -L 'unit|mac'

echo "== libFuzzer"
construire build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DIXO_FUZZ=ON \
  -DIXO_SANITISEURS=address,undefined -DIXO_BENCH=OFF
tester build-fuzz -L fuzz

echo "== arm64 (émulation)"
# La coquille macOS, la plateforme simulée et les tests mac construits pour AArch64 (la
# convention d'appel des Mac à puce Apple, au plus près), passés sous qemu-user : rien
# d'autre n'est construit. Les sanitiseurs restent à la passe x86-64.
configurer build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DIXO_BENCH=OFF
cmake --build build-arm64 -j "$parallele" --target ixo_tests_mac
tester build-arm64 -L mac

echo "== Paquet Debian (installé dans un Debian 12 propre)"
tester build -L paquet
