# Lancé en mode script par cmake/libpsl/CMakeLists.txt : ENTREE, SORTIE. La ligne du chemin
# de la liste, une fois vide, ne renvoie plus psl_latest() vers un fichier du disque.
file(READ "${ENTREE}" _texte)
string(REGEX REPLACE "static const char _psl_filename\\[\\] = \"[^\"]*\";"
  "static const char _psl_filename[] = \"\";" _sans "${_texte}")
if(_sans STREQUAL _texte)
  message(FATAL_ERROR "suffixes_dafsa.h : ligne _psl_filename introuvable")
endif()
file(WRITE "${SORTIE}" "${_sans}")
