# The browser build (the web preset): SDL2 and libjpeg-turbo compiled to wasm
# from Debian's sources by scripts/build-deps, installed under MORVANE_WEB_DEPS.
if(NOT EXISTS "${MORVANE_WEB_DEPS}/lib/libSDL2.a" OR NOT EXISTS "${MORVANE_WEB_DEPS}/lib/libjpeg.a")
  message(FATAL_ERROR "No wasm SDL2/libjpeg under MORVANE_WEB_DEPS='${MORVANE_WEB_DEPS}': build with `make web`")
endif()

# SDL's own CMake package, which its install wrote into the prefix (not the
# one of emscripten's own SDL port, which would fetch it from the network),
# and libjpeg found there as on the desktop.
find_package(SDL2 CONFIG REQUIRED PATHS "${MORVANE_WEB_DEPS}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
list(APPEND CMAKE_FIND_ROOT_PATH "${MORVANE_WEB_DEPS}")
set(MORVANE_SDL2 SDL2::SDL2-static)
find_package(JPEG REQUIRED)

# Errors are exceptions, as on the desktop (libjpeg's among them).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# A page is downloaded before it plays: the game's code is built for size and
# optimised as a whole at the link, which then shrinks the whole program
# (wasm-opt) and its JavaScript. The link is -Os, not -Oz: at -Oz emscripten
# links a C library whose memset and memcpy go a byte at a time, which SDL's
# blits and libjpeg call for every row (clearing one field-sized surface took
# 12 ms of the start).
add_compile_options(-Oz -flto -mbulk-memory)
add_link_options(-Os -flto -mbulk-memory)

# Asyncify rewrites each function that may be on the stack while the loop
# waits, and left to itself it takes nearly all of them (any indirect call
# might lead to the wait). Only these can be: the loop and its pauses
# (TApplication), the game's handlers that start a pause (TForm1), the
# backend's wait, and the std::function calls between them. Names match
# anywhere, as the wasm spells them.
set(MORVANE_ASYNCIFY_ONLY main __main_argc_argv __original_main *TApplication::* *TForm1::* *WebBackend::*
    *std::__2::__function::* *std::__2::function<*>* *std::__2::__invoke*)
list(JOIN MORVANE_ASYNCIFY_ONLY "\n" asyncify_only)
file(WRITE "${CMAKE_BINARY_DIR}/asyncify-only.txt" "${asyncify_only}\n")

# Called once the shared targets exist: links the program as a page and
# writes the page next to it.
function(morvane_web_targets)
  set_target_properties(morvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${MORVANE_WEB_SITE}" SUFFIX ".js")
  target_link_options(morvane PRIVATE
    # The blocking loop and its pauses run as written; each wait returns to the browser.
    # Its saved stack holds every start waiting in another's pause, 168 bytes
    # each: 84 KB at the bound of 500.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072 "-sASYNCIFY_IMPORTS=['morvane_wait']"
    "-sASYNCIFY_ONLY=@${CMAKE_BINARY_DIR}/asyncify-only.txt"
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=0
    # Everything the game reads is inside it: no file system; and the smaller allocator.
    -sFILESYSTEM=0 -sMALLOC=emmalloc
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['morvane_sdl_deps']")
  # The page's side of the backend (WebImports.h): emscripten libraries, and
  # before them the plain scripts of their logic, which node's tests load too
  # (web/tests/unit/).
  set(js_libraries library.js library_wait.js library_field.js library_sound.js)
  set(js_logic rects.js pacing.js beat.js clicks.js waits.js)
  list(TRANSFORM js_libraries PREPEND "${CMAKE_SOURCE_DIR}/platform/web/")
  list(TRANSFORM js_logic PREPEND "${CMAKE_SOURCE_DIR}/platform/web/")
  foreach(file IN LISTS js_libraries)
    target_link_options(morvane PRIVATE "--js-library=${file}")
  endforeach()
  foreach(file IN LISTS js_logic)
    target_link_options(morvane PRIVATE "SHELL:--pre-js ${file}")
  endforeach()
  set_property(TARGET morvane APPEND PROPERTY LINK_DEPENDS ${js_libraries} ${js_logic})
  configure_file("${CMAKE_SOURCE_DIR}/web/index.html" "${MORVANE_WEB_SITE}/index.html" COPYONLY)
  configure_file("${CMAKE_SOURCE_DIR}/assets/MAINICON.ico" "${MORVANE_WEB_SITE}/favicon.ico" COPYONLY)
  # The folder that is served, site/: only the page's files, hashed and compressed.
  set(page_files web/index.html web/fit.js web/page.js web/sw.js web/manifest.webmanifest web/site.js assets/MAINICON.ico
      assets/icons/morvane-192.png assets/icons/morvane-512.png)
  list(TRANSFORM page_files PREPEND "${CMAKE_SOURCE_DIR}/")
  set_property(TARGET morvane APPEND PROPERTY LINK_DEPENDS ${page_files})
  add_custom_command(TARGET morvane POST_BUILD
    COMMAND node "${CMAKE_SOURCE_DIR}/web/site.js" "${MORVANE_WEB_SITE}" "${MORVANE_WEB_SITE}/site"
    VERBATIM)
endfunction()
