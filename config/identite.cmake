# The application's identity, in one place for the executable, its Windows version record, its
# Linux desktop entry, its AppStream metadata and its Debian package. The version is the
# project's (1.0.0); the identifier is read from application.json with the rest of the
# compiled-in configuration.
set(ZELVO_NOM_PRODUIT "zelvo-home-editeur-rapport")
set(ZELVO_NOM_PAQUET "zelvo-home-hs-app")
set(ZELVO_SOCIETE "DALVEK")
set(ZELVO_TITRE_BUREAU "Zelvo Zoza rapport")
file(READ ${CMAKE_CURRENT_LIST_DIR}/application.json ZELVO_CONFIGURATION_JSON)
string(JSON ZELVO_IDENTIFIANT GET "${ZELVO_CONFIGURATION_JSON}" identifiant)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/application.json)
