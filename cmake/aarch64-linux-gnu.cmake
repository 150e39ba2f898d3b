# Construction croisée pour Linux AArch64 : la chaîne croisée de Debian, les bibliothèques
# multiarch arm64 (dpkg --add-architecture arm64), et les tests sous qemu-user.
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/emuler-aarch64.sh)

# Seulement les .pc de l'architecture cible : ceux de l'hôte mèneraient à ses bibliothèques.
# Le dossier d'ici supplée ceux que Debian ne sait pas installer pour deux architectures.
set(ENV{PKG_CONFIG_LIBDIR}
  "${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu:/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
