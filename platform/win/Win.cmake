# The Windows build, cross-compiled with MinGW-w64 (scripts/build-windows,
# `make windows`): SDL2, libjpeg-turbo and GoogleTest built from Debian's
# sources by scripts/build-deps and installed under MORVANE_WIN_DEPS.
if(NOT EXISTS "${MORVANE_WIN_DEPS}/lib/libSDL2.a" OR NOT EXISTS "${MORVANE_WIN_DEPS}/lib/libjpeg.a")
  message(FATAL_ERROR "No Windows SDL2/libjpeg under MORVANE_WIN_DEPS='${MORVANE_WIN_DEPS}': build with `make windows`")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${MORVANE_WIN_DEPS}")
find_package(SDL2 CONFIG REQUIRED)
find_package(JPEG REQUIRED)
# SimpleIni is one plain C++ header: Debian's (libsimpleini-dev), copied
# alone, since the build machine's include folder holds its own C library.
find_file(SIMPLEINI_HEADER SimpleIni.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT SIMPLEINI_HEADER)
  message(FATAL_ERROR "SimpleIni.h not found: install libsimpleini-dev")
endif()
set(SIMPLEINI_INCLUDE_DIR "${PROJECT_BINARY_DIR}/simpleini")
configure_file("${SIMPLEINI_HEADER}" "${SIMPLEINI_INCLUDE_DIR}/SimpleIni.h" COPYONLY)

# SDL's CMake package rather than its pkg-config file, whose flags would give
# every program SDL2main and -Dmain=SDL_main: main() is our own, in the game
# and in every tool.
set(MORVANE_SDL2 SDL2::SDL2-static)
add_compile_definitions(SDL_MAIN_HANDLED=)

# libstdc++, libgcc and winpthread inside every program: nothing to ship beside it.
add_link_options(-static)

# Tests and their discovery run the programs under Wine, in a prefix of their
# own inside the build folder, never the user's ~/.wine.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/wine-run;${PROJECT_BINARY_DIR}/wine")
endif()

# Called once the game's target exists: a windowed program with its icon,
# version and manifest, and the zip a player downloads.
function(morvane_win_targets)
  set(out "${PROJECT_BINARY_DIR}/packaging")
  set(MORVANE_ICO "${PROJECT_SOURCE_DIR}/assets/icons/morvane.ico")
  set(MORVANE_MANIFEST "${out}/morvane.manifest")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/morvane.manifest.in" "${MORVANE_MANIFEST}" @ONLY)
  configure_file("${PROJECT_SOURCE_DIR}/packaging/morvane.rc.in" "${out}/morvane.rc" @ONLY)
  set_source_files_properties("${out}/morvane.rc" PROPERTIES OBJECT_DEPENDS "${MORVANE_ICO};${MORVANE_MANIFEST}")
  target_sources(morvane PRIVATE "${out}/morvane.rc")
  # No console window of its own.
  set_target_properties(morvane PROPERTIES WIN32_EXECUTABLE ON)

  # The zip: one folder with the game, how to play it, and the licence, with
  # the line ends Notepad has always read.
  set(name "morvane-${PROJECT_VERSION}-win64")
  set(dir "${out}/${name}")
  file(READ "${PROJECT_SOURCE_DIR}/LICENSE" text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${dir}/LICENSE.txt" "${text}")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/README-windows.txt.in" "${out}/README.txt" @ONLY NEWLINE_STYLE CRLF)
  configure_file("${out}/README.txt" "${dir}/README.txt" COPYONLY)
  set(zip "${PROJECT_BINARY_DIR}/${name}.zip")
  # The same bytes from every build of one commit: Info-ZIP without the
  # extra fields (owners, and access and change times no one can set), the
  # files in a fixed order, dated SOURCE_DATE_EPOCH when it is set, in UTC,
  # since a zip keeps local times.
  find_program(MORVANE_ZIP zip)
  if(NOT MORVANE_ZIP)
    message(FATAL_ERROR "zip not found: install zip (scripts/install-deps --windows)")
  endif()
  set(zip_files "${name}/LICENSE.txt" "${name}/README.txt" "${name}/morvane.exe")
  set(zip_date ${CMAKE_COMMAND} -E true)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(zip_date touch -d "@$ENV{SOURCE_DATE_EPOCH}" ${zip_files})
  endif()
  add_custom_command(OUTPUT "${zip}"
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:morvane>" "${dir}/morvane.exe"
    # The players' copy without the debugging symbols.
    COMMAND ${CMAKE_STRIP} "${dir}/morvane.exe"
    COMMAND ${CMAKE_COMMAND} -E rm -f "${zip}"
    COMMAND ${zip_date}
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC "${MORVANE_ZIP}" -q -X -D "${zip}" ${zip_files}
    WORKING_DIRECTORY "${out}"
    DEPENDS morvane "${dir}/LICENSE.txt" "${dir}/README.txt"
    COMMENT "Packing ${name}.zip")
  add_custom_target(morvane_zip ALL DEPENDS "${zip}")
endfunction()
