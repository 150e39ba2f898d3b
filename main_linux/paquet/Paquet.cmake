# Ce que le paquet Debian installe : le programme, son entrée de bureau, ses icônes, sa
# fiche AppStream, sa page de manuel et sa documentation. Les chemins suivent GNUInstallDirs ;
# le paquet les pose sous /usr.
include(GNUInstallDirs)
set(_paquet ${CMAKE_CURRENT_LIST_DIR})
set(_sortie ${CMAKE_CURRENT_BINARY_DIR}/paquet)
set(_id fr.ixo.Ixo)

# La date de la version : celle de SOURCE_DATE_EPOCH quand elle est donnée, pour qu’une même
# source donne le même paquet.
string(TIMESTAMP IXO_DATE_VERSION "%Y-%m-%d" UTC)
string(TIMESTAMP _date_changelog "%a, %d %b %Y %H:%M:%S +0000" UTC)

# Seules les bibliothèques dont le programme prend des symboles : les dépendances du paquet
# en sont tirées par dpkg-shlibdeps.
target_link_options(ixo PRIVATE "LINKER:--as-needed")

install(TARGETS ixo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_paquet}/${_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${_paquet}/${_id}.metainfo.xml.in ${_sortie}/${_id}.metainfo.xml @ONLY)
install(FILES ${_sortie}/${_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icônes : le SVG tel quel, et les tailles en PNG que les bureaux cherchent sans savoir lire
# le SVG (rsvg-convert, à la construction).
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/icone.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${_id}.svg)
find_program(IXO_RSVG_CONVERT rsvg-convert)
if(IXO_RSVG_CONVERT)
  set(_pngs)
  foreach(_taille 16 24 32 48 64 128 256 512)
    set(_png ${_sortie}/icones/${_taille}/${_id}.png)
    add_custom_command(OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_sortie}/icones/${_taille}
      COMMAND ${IXO_RSVG_CONVERT} -w ${_taille} -h ${_taille} -o ${_png} ${CMAKE_CURRENT_SOURCE_DIR}/icone.svg
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/icone.svg VERBATIM)
    list(APPEND _pngs ${_png})
    install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_taille}x${_taille}/apps)
  endforeach()
  add_custom_target(ixo_icones_png ALL DEPENDS ${_pngs})
else()
  message(STATUS "rsvg-convert absent : le paquet n’aurait pas ses icônes PNG")
endif()

# Page de manuel, journal des modifications et licences, compressés comme Debian le veut
# (gzip -n : sans nom ni date, pour un paquet reproductible).
configure_file(${_paquet}/ixo.1.in ${_sortie}/ixo.1 @ONLY)
file(READ ${PROJECT_SOURCE_DIR}/assets/plus-jakarta-sans-OFL.txt _ofl)
string(STRIP "${_ofl}" _ofl)
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" _ofl "${_ofl}")
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" _ofl "${_ofl}")
string(REPLACE "\n" "\n " IXO_TEXTE_OFL " ${_ofl}")
configure_file(${_paquet}/copyright.in ${_sortie}/copyright @ONLY)
configure_file(${_paquet}/changelog.in ${_sortie}/changelog @ONLY)
find_program(IXO_GZIP gzip REQUIRED)
foreach(_f ixo.1 changelog)
  add_custom_command(OUTPUT ${_sortie}/${_f}.gz
    COMMAND ${IXO_GZIP} -n -9 -c ${_sortie}/${_f} > ${_sortie}/${_f}.gz
    DEPENDS ${_sortie}/${_f} VERBATIM)
endforeach()
add_custom_target(ixo_documentation ALL DEPENDS ${_sortie}/ixo.1.gz ${_sortie}/changelog.gz)
install(FILES ${_sortie}/ixo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_sortie}/changelog.gz ${_sortie}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
