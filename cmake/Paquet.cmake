# Les paquets que l’utilisateur installe : un .deb sous Linux (cpack -G DEB), une image
# disque sous macOS (cpack -G DragNDrop). Ce qu’ils contiennent vient des règles install().
if(NOT TARGET ixo)
  return()
endif()

set(CPACK_PACKAGE_NAME ixo)
set(CPACK_PACKAGE_VENDOR ixo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "L’instance de votre entreprise, dans sa propre fenêtre")
set(CPACK_PACKAGE_CONTACT "ixo <paquets@${IXO_DOMAINE_SERVICE}>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://${IXO_DOMAINE_SERVICE}/")
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/paquets)
# Un dossier de travail permissif ne doit pas finir dans le paquet.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(APPLE)
  set(CPACK_GENERATOR DragNDrop)
  set(CPACK_DMG_VOLUME_NAME ixo)
  set(CPACK_PACKAGE_FILE_NAME ixo-${PROJECT_VERSION})
  # Signé dans l’image avant qu’elle se ferme : après, toute retouche casserait la signature.
  set(IXO_IDENTITE_SIGNATURE "" CACHE STRING "Certificat « Developer ID Application » de codesign")
  if(IXO_IDENTITE_SIGNATURE)
    set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/Signer.cmake)
    set(CPACK_IXO_IDENTITE_SIGNATURE "${IXO_IDENTITE_SIGNATURE}")  # seules les CPACK_* passent
    set(CPACK_IXO_DROITS "${PROJECT_SOURCE_DIR}/main_darwin/bundle/ixo.entitlements")
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION web)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Les dépendances sont calculées par dpkg-shlibdeps, jamais écrites à la main.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  # Les dictionnaires de l’orthographe pendant la frappe (français et anglais), que WebKitGTK
  # lit par enchant : recommandés, installés avec ixo par apt sans l’empêcher d’être retirés.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-fr | hunspell-fr-classical | hunspell-fr-comprehensive, hunspell-en-us | hunspell-en-gb")
  # La première ligne du champ est le résumé : CPack l’y met déjà.
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "ixo ouvre l’instance de votre entreprise du service hébergé dans une fenêtre\n"
    "qui lui est propre. On tape une fois le nom de l’instance ; ixo le vérifie,\n"
    "s’en souvient et l’ouvre ensuite directement, avec ce qu’un navigateur\n"
    "donnerait autour : téléchargements, liens de messagerie et de réunion,\n"
    "fenêtres surgissantes, caméra, zoom.")
endif()
include(CPack)
