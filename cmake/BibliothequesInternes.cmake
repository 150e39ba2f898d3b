# utf8proc, uriparser et libpsl construits avec le projet, en archives statiques : sur un Mac, les
# bibliothèques que donne pkg-config sont celles d’un gestionnaire de paquets (dylib d’une
# seule architecture, hors du paquet, refusées par la validation des bibliothèques du
# runtime renforcé). Chaque archive est prise à sa version, épinglée par son SHA-256.
#
# IXO_ARCHIVES_SOURCES : un dossier où se trouvent déjà les archives d’origine (celles des
# paquets source Debian de la même version, pour l’étape de la CI qui prouve ce chemin) ;
# vide, elles viennent des adresses de leurs projets.
include(ExternalProject)
set(IXO_ARCHIVES_SOURCES "" CACHE PATH "Dossier des archives d’origine de utf8proc, uriparser, libpsl et de la liste des suffixes publics")

set(_prefixe ${CMAKE_BINARY_DIR}/internes)
file(MAKE_DIRECTORY ${_prefixe}/include)
# Universelles sur Apple : les architectures de l’exécutable, séparées par « $<SEMICOLON> ».
string(REPLACE ";" "$<SEMICOLON>" _archs "${CMAKE_OSX_ARCHITECTURES}")
set(_options
  -DCMAKE_INSTALL_PREFIX=${_prefixe} -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON
  -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_OSX_ARCHITECTURES=${_archs}
  -DCMAKE_OSX_DEPLOYMENT_TARGET=${CMAKE_OSX_DEPLOYMENT_TARGET})
if(CMAKE_C_COMPILER_LAUNCHER)
  list(APPEND _options -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER})
endif()

# nom, version, archive amont et son empreinte, archive Debian et son empreinte.
function(ixo_interne nom cible)
  cmake_parse_arguments(A "" "AMONT;SHA_AMONT;DEBIAN;SHA_DEBIAN;BIBLIOTHEQUE" "OPTIONS;PATCH;DEPENDS" ${ARGN})
  if(IXO_ARCHIVES_SOURCES)
    set(_url ${IXO_ARCHIVES_SOURCES}/${A_DEBIAN})
    set(_sha ${A_SHA_DEBIAN})
  else()
    set(_url ${A_AMONT})
    set(_sha ${A_SHA_AMONT})
  endif()
  set(_archive ${_prefixe}/lib/${CMAKE_STATIC_LIBRARY_PREFIX}${A_BIBLIOTHEQUE}${CMAKE_STATIC_LIBRARY_SUFFIX})
  ExternalProject_Add(${nom}_interne
    URL ${_url} URL_HASH SHA256=${_sha} DOWNLOAD_EXTRACT_TIMESTAMP ON
    PREFIX ${CMAKE_BINARY_DIR}/internes-construction/${nom}
    PATCH_COMMAND ${A_PATCH}
    DEPENDS ${A_DEPENDS}
    CMAKE_ARGS ${_options} ${A_OPTIONS}
    BUILD_BYPRODUCTS ${_archive})
  add_library(${cible} STATIC IMPORTED GLOBAL)
  set_target_properties(${cible} PROPERTIES IMPORTED_LOCATION ${_archive}
    INTERFACE_INCLUDE_DIRECTORIES ${_prefixe}/include)
  add_dependencies(${cible} ${nom}_interne)
endfunction()

# La même archive chez Debian et en amont : une empreinte pour les deux.
ixo_interne(utf8proc PkgConfig::UTF8PROC
  AMONT https://github.com/JuliaStrings/utf8proc/archive/refs/tags/v2.8.0.tar.gz
  SHA_AMONT a0a60a79fe6f6d54e7d411facbfcc867a6e198608f2cd992490e46f04b1bcecc
  DEBIAN utf8proc_2.8.0.orig.tar.gz
  SHA_DEBIAN a0a60a79fe6f6d54e7d411facbfcc867a6e198608f2cd992490e46f04b1bcecc
  BIBLIOTHEQUE utf8proc
  OPTIONS -DUTF8PROC_ENABLE_TESTING=OFF)
# Debian la reconditionne (+dfsg, sans la documentation générée) : deux empreintes.
ixo_interne(uriparser PkgConfig::URIPARSER
  AMONT https://github.com/uriparser/uriparser/releases/download/uriparser-0.9.7/uriparser-0.9.7.tar.xz
  SHA_AMONT 1ddae35cb3cc2c36e8199829d46f1c7f8b222e74a723fdae67ec8561e1ac5a39
  DEBIAN uriparser_0.9.7+dfsg.orig.tar.xz
  SHA_DEBIAN f7e51d6be4d7830d377433bc740e450cf0e9fea316ada0403f8080a02bfb1e38
  BIBLIOTHEQUE uriparser
  OPTIONS -DURIPARSER_BUILD_TESTS=OFF -DURIPARSER_BUILD_DOCS=OFF -DURIPARSER_BUILD_TOOLS=OFF
          -DURIPARSER_BUILD_WCHAR_T=OFF)
# La liste des suffixes publics que libpsl intègre : le fichier de son projet à une révision
# donnée, ou l’archive du paquet source Debian de la même date (le même fichier, la même
# empreinte, vérifiée dans les deux cas).
set(_liste ${_prefixe}/share/ixo/public_suffix_list.dat)
set(_sha_liste 87d2e11f3602b504fc5dbea9218429a4ce3c0f62aa6ce7a1371024add024baed)
if(IXO_ARCHIVES_SOURCES)
  set(_url_liste ${IXO_ARCHIVES_SOURCES}/publicsuffix_20230209.2326.orig.tar.gz)
  set(_sha_archive_liste ac57fb2dc079629f6cd423c398a3b92cdb83b0066f59f96c2c11045d719d1875)
  set(_lue <SOURCE_DIR>/public_suffix_list.dat)
  set(_extraire DOWNLOAD_EXTRACT_TIMESTAMP ON)
else()
  set(_url_liste https://raw.githubusercontent.com/publicsuffix/list/9e8325c62adb9f7c6211cb7c4f6970a27fcb67f1/public_suffix_list.dat)
  set(_sha_archive_liste ${_sha_liste})
  set(_lue <DOWNLOADED_FILE>)
  set(_extraire DOWNLOAD_NO_EXTRACT ON)
endif()
ExternalProject_Add(liste_psl_interne
  URL ${_url_liste} URL_HASH SHA256=${_sha_archive_liste} ${_extraire}
  PREFIX ${CMAKE_BINARY_DIR}/internes-construction/liste_psl
  CONFIGURE_COMMAND "" BUILD_COMMAND ""
  INSTALL_COMMAND ${CMAKE_COMMAND} -DFICHIER=${_lue} -DSHA256=${_sha_liste} -DCOPIE=${_liste}
                  -P ${CMAKE_CURRENT_LIST_DIR}/libpsl/Empreinte.cmake
  BUILD_BYPRODUCTS ${_liste})
# libpsl n’a ni CMake ni construction simple sans autotools ou meson : cmake/libpsl la construit.
ixo_interne(libpsl PkgConfig::PSL
  AMONT https://github.com/rockdaboot/libpsl/releases/download/0.21.2/libpsl-0.21.2.tar.gz
  SHA_AMONT e35991b6e17001afa2c0ca3b10c357650602b92596209b7492802f3768a6285f
  DEBIAN libpsl_0.21.2.orig.tar.xz
  SHA_DEBIAN 11e34380f2c81d6e72c710464aae3b680df4ddcc1007826c630fb03c7ca6aa54
  BIBLIOTHEQUE psl
  PATCH ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/libpsl/CMakeLists.txt
        ${CMAKE_CURRENT_LIST_DIR}/libpsl/SansChemin.cmake <SOURCE_DIR>
  DEPENDS liste_psl_interne
  OPTIONS -DIXO_LISTE_PSL=${_liste} -DIXO_VERSION_PSL=0.21.2)
# L’empreinte SHA-1 de la liste que la construction intègre : un test la retrouve dans libpsl.
set(IXO_SHA1_LISTE_PSL 16fee06c5f89997e5b74c3ac139f9b9e97273e31)

# Liées statiquement : leurs en-têtes ne doivent pas demander l’importation d’une DLL.
set_property(TARGET PkgConfig::UTF8PROC APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS UTF8PROC_STATIC)
set_property(TARGET PkgConfig::URIPARSER APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS URI_STATIC_BUILD)
set_property(TARGET PkgConfig::PSL APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS PSL_STATIC)
