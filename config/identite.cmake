# The application's identity, in one place for the executable, its Windows version record and
# its Linux desktop entry. The version is the project's (1.0.0); the identifier is in
# application.json with the rest of the compiled-in configuration.
set(ZELVO_NOM_PRODUIT "zelvo-home-editeur-rapport")
set(ZELVO_SOCIETE "DALVEK")
set(ZELVO_TITRE_BUREAU "Zelvo Zoza rapport")
