cmake_minimum_required(VERSION 3.25)
# Builds the page: installs its packages from the lock file when they are missing or older than
# the lock file, then runs Vite. Called by the build with NPM, UI and TEMOIN set.
set(paquets ${UI}/node_modules/.package-lock.json)
if(NOT EXISTS ${paquets} OR ${UI}/package-lock.json IS_NEWER_THAN ${paquets})
  execute_process(COMMAND ${NPM} ci --no-audit --no-fund WORKING_DIRECTORY ${UI}
                  RESULT_VARIABLE statut)
  if(NOT statut EQUAL 0)
    message(FATAL_ERROR "npm ci failed in ${UI} (${statut})")
  endif()
endif()
execute_process(COMMAND ${NPM} run build WORKING_DIRECTORY ${UI} RESULT_VARIABLE statut)
if(NOT statut EQUAL 0)
  message(FATAL_ERROR "npm run build failed in ${UI} (${statut})")
endif()
if(NOT EXISTS ${UI}/dist/index.html)
  message(FATAL_ERROR "the page build left no ${UI}/dist/index.html")
endif()
file(TOUCH ${TEMOIN})
