#!/bin/sh
# emuler-aarch64.sh programme [arguments…] : lance un programme AArch64 sous qemu-user,
# sans compter sur binfmt. Le programme se croit lancé par ce script (argv[0]) : ce qu'il
# relance de lui-même (tests de mort « threadsafe » de GoogleTest, qui exécutent argv[0]
# avec d'autres options) repasse ainsi par l'émulateur, qui retrouve le programme dans
# IXO_PROGRAMME_EMULE.
set -eu
# Pas de fichier core pour les arrêts voulus des tests de mort : qemu en écrirait un, lentement.
ulimit -c 0
if [ $# -gt 0 ] && [ -f "$1" ] && [ -x "$1" ]; then
  IXO_PROGRAMME_EMULE=$1
  shift
  export IXO_PROGRAMME_EMULE
fi
# Le chargeur, la libc et libstdc++ arm64 sont ceux de multiarch (libc6:arm64,
# libstdc++6:arm64), à leur place : la racine sert de préfixe. Avec celui de la chaîne
# croisée (/usr/aarch64-linux-gnu), qemu 7.2 bloque les enfants nés d'un fork.
exec qemu-aarch64 -L / -0 "$0" "$IXO_PROGRAMME_EMULE" "$@"
