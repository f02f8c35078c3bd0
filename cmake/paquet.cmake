# The Debian package of the application, made by CPack from the install rules: the executable,
# its desktop entry and hicolor icons (src/app), and here its AppStream metadata, its manual
# pages, and the changelog and copyright that Debian expects in /usr/share/doc/<package>/.
#
#   cmake --preset release && cmake --build --preset release && cpack --preset deb
#
# Included from the root CMakeLists.txt before the targets, so that the directory modes below
# apply to every install rule.
if(NOT ZELVO_APP OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

include(${PROJECT_SOURCE_DIR}/config/identite.cmake)
include(GNUInstallDirs)

set(ZELVO_MAINTENEUR "DALVEK <contact@dalvek.fr>" CACHE STRING
  "Maintainer of the Debian package: name <address>")
set(ZELVO_URL_CAPTURE "https://dalvek.fr/zelvo-rapport/tableau-de-bord.png" CACHE STRING
  "Address of the dashboard screenshot (docs/tableau-de-bord.png) named by the AppStream metadata")
# The Debian revision of this packaging of the project's version.
set(ZELVO_REVISION_DEBIAN 1)
set(ZELVO_VERSION_DEBIAN ${PROJECT_VERSION}-${ZELVO_REVISION_DEBIAN})
string(TOUPPER ${ZELVO_NOM_PRODUIT} ZELVO_NOM_PRODUIT_MAJ)

# Standard modes whatever the builder's umask: directories 0755, files 0644, programs 0755.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(source ${PROJECT_SOURCE_DIR}/config/linux)
set(sortie ${CMAKE_BINARY_DIR}/paquet)
set(metainfo ${sortie}/${ZELVO_IDENTIFIANT}.metainfo.xml)
configure_file(${source}/metainfo.xml.in ${metainfo} @ONLY)
configure_file(${source}/copyright.in ${sortie}/copyright @ONLY)
configure_file(${source}/changelog.in ${sortie}/changelog.Debian @ONLY)
configure_file(${source}/manuel.1.in ${sortie}/man/${ZELVO_NOM_PRODUIT}.1 @ONLY)
configure_file(${source}/manuel.fr.1.in ${sortie}/man/fr/${ZELVO_NOM_PRODUIT}.1 @ONLY)

# Debian compresses the changelog and the manual pages with gzip -9, without name or time stamp
# so that the package is the same from one build to the next.
find_program(GZIP gzip REQUIRED)
foreach(fichier changelog.Debian man/${ZELVO_NOM_PRODUIT}.1 man/fr/${ZELVO_NOM_PRODUIT}.1)
  execute_process(COMMAND ${GZIP} -9 -n -c INPUT_FILE ${sortie}/${fichier}
    OUTPUT_FILE ${sortie}/${fichier}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()

install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${sortie}/man/${ZELVO_NOM_PRODUIT}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${sortie}/man/fr/${ZELVO_NOM_PRODUIT}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1)
install(FILES ${sortie}/copyright ${sortie}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${ZELVO_NOM_PAQUET})
install(FILES ${source}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${ZELVO_NOM_PAQUET})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ZELVO_NOM_PAQUET})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${ZELVO_SOCIETE})
set(CPACK_PACKAGE_CONTACT ${ZELVO_MAINTENEUR})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/deb)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "monthly charge report of Zelvo Zoza home charging stations")
set(CPACK_PACKAGE_DESCRIPTION [[
For the owner or installer of a Zelvo Zoza home charging station: finds the
stations nearby over Bluetooth Low Energy, connects to one, sets its clock to
the computer's time, reads its state, its versions and the charge sessions it
has recorded, and prints a monthly charge report (total energy in kWh and an
estimated cost) or saves it as PDF. The application is in French.

Pour le propriétaire ou l'installateur d'une borne de recharge domestique
Zelvo Zoza : trouve les bornes proches en Bluetooth Low Energy, se connecte à
l'une d'elles, met son horloge à l'heure de l'ordinateur, lit son état, ses
versions et ses sessions de charge, et imprime un rapport de charge mensuel
(énergie totale en kWh et coût estimé) ou l'enregistre en PDF.]])

set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZELVO_REVISION_DEBIAN})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZELVO_MAINTENEUR})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the executable links, with their versions, from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What it needs at run time that no link shows: Qt WebEngine's resources (read by the library;
# its page process, libqt6webenginecore6-bin, comes with the library's own shlibs line above),
# and Qt's French translations for Qt's own dialogs (print, file). Qt Bluetooth (linked) reaches
# the adapters through BlueZ's bluetoothd, which a computer may lack or run elsewhere:
# recommended, like the colour emoji font that the page's status marks and messages use.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6webengine6-data, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bluez, fonts-noto-color-emoji")

include(CPack)
