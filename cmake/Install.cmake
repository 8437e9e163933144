# Installing Morvane as a desktop game, and packing it as a Debian package.
include(GNUInstallDirs)

set(MORVANE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/morvane")

set(pkg "${CMAKE_CURRENT_BINARY_DIR}/packaging")
configure_file(packaging/morvane.desktop.in "${pkg}/${MORVANE_APP_ID}.desktop" @ONLY)
configure_file(packaging/morvane.metainfo.xml.in "${pkg}/${MORVANE_APP_ID}.metainfo.xml" @ONLY)
configure_file(packaging/morvane.6.in "${pkg}/morvane.6" @ONLY)

configure_file(packaging/changelog.in "${pkg}/changelog" @ONLY)

install(TARGETS morvane RUNTIME DESTINATION "${MORVANE_INSTALL_BINDIR}")
install(FILES "${pkg}/${MORVANE_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${pkg}/${MORVANE_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${pkg}/morvane.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
# MAINICON and its whole-number enlargements: the window has that one icon.
foreach(size 32 64 128 256)
  install(FILES "assets/icons/morvane-${size}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
    RENAME "${MORVANE_APP_ID}.png")
endforeach()
install(FILES packaging/copyright "${pkg}/changelog" DESTINATION "${MORVANE_INSTALL_DOCDIR}")

# `cmake --build build --target uninstall` takes back a source install: every
# file the last `cmake --install build` wrote, from its manifest.
add_custom_target(uninstall
  COMMAND "${CMAKE_COMMAND}" -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
    -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/Uninstall.cmake"
  VERBATIM)

# The Debian package, built by `make package`. CPack rather than debhelper:
# the install rules above are the whole recipe, so a debian/ directory would
# only say it twice.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "horror brick-breaker with creeping monster faces")
# CPack puts the summary above this as the package's one-line synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Morvane is a single-window arcade game: move a winged bar with the mouse
or the arrow keys and knock the monster faces out of a grid that creeps
down towards you. Three difficulties, three stages each, three balls, and
a result picture at the end. Every picture and sound is carried inside
the program.")
set(CPACK_PACKAGE_CONTACT "Morvane developers <dev@morvane.invalid>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Debian wants the manual and the changelog compressed; `cmake --install` leaves them plain.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/cmake/CompressDocs.cmake")
include(CPack)
