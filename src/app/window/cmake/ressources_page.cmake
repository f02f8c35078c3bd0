cmake_minimum_required(VERSION 3.25)
# Writes the resource list of every file in DIST (under the prefix /page, keyed by its path in
# DIST) and compiles it with rcc. Called by the build with DIST, QRC, RCC, SORTIE, DEPENDANCES.
file(GLOB_RECURSE fichiers LIST_DIRECTORIES false RELATIVE ${DIST} ${DIST}/*)
list(SORT fichiers)
if(NOT "index.html" IN_LIST fichiers)
  message(FATAL_ERROR "${DIST} holds no index.html")
endif()
set(texte "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/page\">\n")
foreach(f IN LISTS fichiers)
  string(APPEND texte "    <file alias=\"${f}\">${DIST}/${f}</file>\n")
endforeach()
string(APPEND texte "  </qresource>\n</RCC>\n")
file(WRITE ${QRC} "${texte}")
execute_process(COMMAND ${RCC} --name page --depfile ${DEPENDANCES} -o ${SORTIE} ${QRC}
                RESULT_VARIABLE statut)
if(NOT statut EQUAL 0)
  message(FATAL_ERROR "rcc failed on ${QRC} (${statut})")
endif()
