# utf8proc et uriparser construits avec le projet, en archives statiques : sur un Mac, les
# bibliothèques que donne pkg-config sont celles d’un gestionnaire de paquets (dylib d’une
# seule architecture, hors du paquet, refusées par la validation des bibliothèques du
# runtime renforcé). Chaque archive est prise à sa version, épinglée par son SHA-256.
#
# IXO_ARCHIVES_SOURCES : un dossier où se trouvent déjà les archives d’origine (celles des
# paquets source Debian de la même version, pour l’étape de la CI qui prouve ce chemin) ;
# vide, elles viennent des adresses de leurs projets.
include(ExternalProject)
set(IXO_ARCHIVES_SOURCES "" CACHE PATH "Dossier des archives d’origine de utf8proc et uriparser")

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
  cmake_parse_arguments(A "" "AMONT;SHA_AMONT;DEBIAN;SHA_DEBIAN;BIBLIOTHEQUE" "OPTIONS" ${ARGN})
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
# Liées statiquement : leurs en-têtes ne doivent pas demander l’importation d’une DLL.
set_property(TARGET PkgConfig::UTF8PROC APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS UTF8PROC_STATIC)
set_property(TARGET PkgConfig::URIPARSER APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS URI_STATIC_BUILD)
