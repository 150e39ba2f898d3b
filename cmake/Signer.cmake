# Avant l’image disque (CPACK_PRE_BUILD_SCRIPTS) : ixo.app signé avec le runtime renforcé
# qu’exige la notarisation.
file(GLOB _apps "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/ixo.app" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/ixo.app")
if(NOT _apps)
  message(FATAL_ERROR "ixo.app introuvable sous ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(_app ${_apps})
  execute_process(COMMAND codesign --force --options runtime --timestamp
    --sign "${CPACK_IXO_IDENTITE_SIGNATURE}" "${_app}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
