# The bounds of the files the application writes and reads (limites.json), as a C++ header: each
# number of the file becomes a constant of zelvo::limites named after its section and key
# (rapportPdf.mio is RAPPORT_PDF_MIO). The page imports limites.json itself.
#
# From the build: include this file, then zelvo_ecrire_limites(<header>).
# On its own (the fuzz build): cmake -DSORTIE=<header> -P config/limites.cmake
set(ZELVO_LIMITES_JSON ${CMAKE_CURRENT_LIST_DIR}/limites.json)

function(zelvo_nom_constante texte sortie)
  string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" nom "${texte}")
  string(TOUPPER "${nom}" nom)
  set(${sortie} "${nom}" PARENT_SCOPE)
endfunction()

function(zelvo_ecrire_limites entete)
  file(READ ${ZELVO_LIMITES_JSON} json)
  set(lignes "")
  string(JSON sections LENGTH "${json}")
  math(EXPR derniere "${sections} - 1")
  foreach(i RANGE ${derniere})
    string(JSON section MEMBER "${json}" ${i})
    string(JSON cles LENGTH "${json}" ${section})
    math(EXPR derniere_cle "${cles} - 1")
    foreach(j RANGE ${derniere_cle})
      string(JSON cle MEMBER "${json}" ${section} ${j})
      string(JSON sorte TYPE "${json}" ${section} ${cle})
      if(NOT sorte STREQUAL "NUMBER")
        continue()
      endif()
      string(JSON valeur GET "${json}" ${section} ${cle})
      if(NOT valeur MATCHES "^[1-9][0-9]*$")
        message(FATAL_ERROR "limites.json: ${section}.${cle} is not a whole number above 0")
      endif()
      zelvo_nom_constante(${section} nom_section)
      zelvo_nom_constante(${cle} nom_cle)
      string(APPEND lignes "inline constexpr std::size_t ${nom_section}_${nom_cle} = ${valeur};\n")
    endforeach()
  endforeach()
  set(texte "// Written by config/limites.cmake from config/limites.json, where each bound says why.\n")
  string(APPEND texte "#pragma once\n\n#include <cstddef>\n\nnamespace zelvo::limites {\n\n")
  string(APPEND texte "${lignes}\n}  // namespace zelvo::limites\n")
  # Written only when it changes, so that a new configuration rebuilds nothing that reads it.
  file(CONFIGURE OUTPUT ${entete} CONTENT "${texte}" @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  zelvo_ecrire_limites(${SORTIE})
endif()
