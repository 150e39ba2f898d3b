# ixo_embarquer(CIBLE NOM fichier [NOM fichier ...])
# Fait de chaque fichier une std::string_view ixo::ressources::NOM dans une bibliothèque
# statique : le programme ne lit aucun fichier d'actif à l'exécution.
function(ixo_embarquer cible)
  set(_sources)
  set(_decl "")
  set(_args ${ARGN})
  list(LENGTH _args _n)
  math(EXPR _fin "${_n} - 1")
  foreach(_i RANGE 0 ${_fin} 2)
    math(EXPR _j "${_i} + 1")
    list(GET _args ${_i} _nom)
    list(GET _args ${_j} _fichier)
    get_filename_component(_fichier "${_fichier}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(_sortie ${CMAKE_CURRENT_BINARY_DIR}/embarque_${_nom}.cpp)
    add_custom_command(OUTPUT ${_sortie}
      COMMAND ${CMAKE_COMMAND} -DENTREE=${_fichier} -DSORTIE=${_sortie} -DNOM=${_nom}
              -P ${CMAKE_SOURCE_DIR}/cmake/EmbarquerFichier.cmake
      DEPENDS ${_fichier} ${CMAKE_SOURCE_DIR}/cmake/EmbarquerFichier.cmake
      VERBATIM)
    list(APPEND _sources ${_sortie})
    string(APPEND _decl "extern const std::string_view ${_nom};\n")
  endforeach()
  set(_entete ${CMAKE_CURRENT_BINARY_DIR}/include/ressources/${cible}.h)
  file(CONFIGURE OUTPUT ${_entete} CONTENT
"// Produit par la construction : ne pas modifier.
#pragma once
#include <string_view>
namespace ixo::ressources {
${_decl}}
")
  add_library(${cible} STATIC ${_sources})
  target_include_directories(${cible} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/include)
  target_compile_features(${cible} PUBLIC cxx_std_20)
endfunction()
