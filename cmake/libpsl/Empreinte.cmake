# Lancé en mode script : FICHIER, SHA256, COPIE. La liste des suffixes publics est la même
# d’où qu’elle vienne (l’adresse de son projet ou l’archive Debian) : son empreinte le dit.
file(SHA256 "${FICHIER}" _empreinte)
if(NOT _empreinte STREQUAL SHA256)
  message(FATAL_ERROR "${FICHIER} : empreinte ${_empreinte}, attendue ${SHA256}")
endif()
configure_file("${FICHIER}" "${COPIE}" COPYONLY)
