# The browser build (emcmake): SDL2 and libjpeg-turbo compiled to wasm from
# Debian's sources by scripts/build-web, installed under MORVANE_WEB_DEPS.
if(NOT EXISTS "${MORVANE_WEB_DEPS}/lib/libSDL2.a" OR NOT EXISTS "${MORVANE_WEB_DEPS}/lib/libjpeg.a")
  message(FATAL_ERROR "No wasm SDL2/libjpeg under MORVANE_WEB_DEPS='${MORVANE_WEB_DEPS}': build with `make web`")
endif()

# The same target names the desktop build finds, so the shared targets link as they are.
add_library(PkgConfig::SDL2 STATIC IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  IMPORTED_LOCATION "${MORVANE_WEB_DEPS}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${MORVANE_WEB_DEPS}/include/SDL2")
add_library(JPEG::JPEG STATIC IMPORTED)
set_target_properties(JPEG::JPEG PROPERTIES
  IMPORTED_LOCATION "${MORVANE_WEB_DEPS}/lib/libjpeg.a"
  INTERFACE_INCLUDE_DIRECTORIES "${MORVANE_WEB_DEPS}/include")

# Errors are exceptions, as on the desktop (libjpeg's among them).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Called once the shared targets exist: links the program as a page and
# writes the page next to it.
function(morvane_web_targets)
  set_target_properties(morvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${MORVANE_WEB_SITE}" SUFFIX ".js")
  target_link_options(morvane PRIVATE
    # The blocking loop and its pauses run as written; each wait returns to the browser.
    # Its saved stack holds every start waiting in another's pause, 168 bytes
    # each: 84 KB at the bound of 500.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072 "-sASYNCIFY_IMPORTS=['morvane_wait']"
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=0
    "--js-library=${CMAKE_SOURCE_DIR}/platform/web/library.js" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['morvane_sdl_deps']")
  set_property(TARGET morvane APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/platform/web/library.js")
  configure_file("${CMAKE_SOURCE_DIR}/web/index.html" "${MORVANE_WEB_SITE}/index.html" COPYONLY)
  configure_file("${CMAKE_SOURCE_DIR}/assets/MAINICON.ico" "${MORVANE_WEB_SITE}/favicon.ico" COPYONLY)
endfunction()
