# L’icône de l’application, faite du logo à la construction (macOS : sips et iconutil).
# Le logo n’est pas carré : il est d’abord posé au centre d’un carré blanc, puis décliné aux
# tailles qu’iconutil attend.
# Entrées : LOGO (PNG), DOSSIER (dossier de travail), SORTIE (fichier .icns).
file(REMOVE_RECURSE ${DOSSIER})
set(_jeu ${DOSSIER}/ixo.iconset)
file(MAKE_DIRECTORY ${_jeu})
set(_carre ${DOSSIER}/carre.png)
execute_process(COMMAND sips -g pixelWidth -g pixelHeight ${LOGO} OUTPUT_VARIABLE _mesures COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "pixelWidth: ([0-9]+)" _ "${_mesures}")
set(_largeur ${CMAKE_MATCH_1})
string(REGEX MATCH "pixelHeight: ([0-9]+)" _ "${_mesures}")
set(_hauteur ${CMAKE_MATCH_1})
set(_cote ${_largeur})
if(_hauteur GREATER _cote)
  set(_cote ${_hauteur})
endif()
execute_process(COMMAND sips --padToHeightWidth ${_cote} ${_cote} --padColor FFFFFF ${LOGO} --out ${_carre}
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
foreach(_taille 16 32 128 256 512)
  math(EXPR _double "${_taille} * 2")
  execute_process(COMMAND sips -z ${_taille} ${_taille} ${_carre} --out ${_jeu}/icon_${_taille}x${_taille}.png
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND sips -z ${_double} ${_double} ${_carre} --out ${_jeu}/icon_${_taille}x${_taille}@2x.png
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()
execute_process(COMMAND iconutil -c icns ${_jeu} -o ${SORTIE} COMMAND_ERROR_IS_FATAL ANY)
