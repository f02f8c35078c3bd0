# The page project (ui/) is built by Vite into ui/dist, and every file of ui/dist is compiled
# into the target as Qt resources under ":/page". The content-hash names of the script and the
# style sheet change with each build, so the resource list is written at build time.
function(zelvo_compiler_page cible dossier_ui)
  find_program(ZELVO_NPM npm REQUIRED)
  file(GLOB_RECURSE sources_page CONFIGURE_DEPENDS
    ${dossier_ui}/src/* ${dossier_ui}/public/*)
  set(temoin ${CMAKE_CURRENT_BINARY_DIR}/page.stamp)
  add_custom_command(OUTPUT ${temoin}
    COMMAND ${CMAKE_COMMAND} -DNPM=${ZELVO_NPM} -DUI=${dossier_ui} -DTEMOIN=${temoin}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/construire_page.cmake
    DEPENDS ${sources_page} ${dossier_ui}/index.html ${dossier_ui}/package.json
            ${dossier_ui}/../config/limites.json
            ${dossier_ui}/package-lock.json ${dossier_ui}/vite.config.js
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/construire_page.cmake
    COMMENT "Page: npm run build in ${dossier_ui}"
    VERBATIM)

  set(qrc_cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_page.cpp)
  add_custom_command(OUTPUT ${qrc_cpp}
    COMMAND ${CMAKE_COMMAND} -DDIST=${dossier_ui}/dist -DQRC=${CMAKE_CURRENT_BINARY_DIR}/page.qrc
            -DRCC=$<TARGET_FILE:Qt6::rcc> -DSORTIE=${qrc_cpp} -DDEPENDANCES=${qrc_cpp}.d
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ressources_page.cmake
    DEPENDS ${temoin} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ressources_page.cmake
    # The files rcc read: a page rebuilt outside this build (new names, old ones gone) still
    # makes the resources be written again.
    DEPFILE ${qrc_cpp}.d
    COMMENT "Page: compiling ui/dist into the resources"
    VERBATIM)
  target_sources(${cible} PRIVATE ${qrc_cpp})
endfunction()
