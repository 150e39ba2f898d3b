# Avant l’image disque (CPACK_PRE_BUILD_SCRIPTS) : ixo.app signé avec le runtime renforcé
# qu’exige la notarisation.
file(GLOB _apps "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/ixo.app" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/ixo.app")
if(NOT _apps)
  message(FATAL_ERROR "ixo.app introuvable sous ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(_app ${_apps})
  # Le runtime renforcé refuse caméra et micro sans ces deux droits : les appels vidéo du
  # service échoueraient dans la seule version signée.
  execute_process(COMMAND codesign --force --options runtime --timestamp
    --entitlements "${CPACK_IXO_DROITS}"
    --sign "${CPACK_IXO_IDENTITE_SIGNATURE}" "${_app}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
