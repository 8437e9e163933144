# Tests of the Windows build alone, run under Wine.

# The options the zip's README.txt names are the game's.
add_test(NAME Docs.WindowsReadmeOptionsAgree
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/options-agree.sh "${run} $<TARGET_FILE:morvane>" ${CMAKE_SOURCE_DIR}
          ${PROJECT_BINARY_DIR}/packaging/README.txt)

# The game's icon, version and manifest, read as the system reads them.
add_executable(morvane_resource_check ResourceCheck.cpp ${PROJECT_SOURCE_DIR}/platform/Icon.cpp)
target_include_directories(morvane_resource_check PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(morvane_resource_check PRIVATE version)
morvane_target_options(morvane_resource_check)
add_test(NAME Windows.Resources
  COMMAND morvane_resource_check $<TARGET_FILE:morvane> ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR}/assets/MAINICON.ico)

# The real game in a private Xvfb beside the native build's game (which
# MORVANE_NATIVE_BUILD names): its pictures, a game started, the close and
# the settings file.
if(MORVANE_NATIVE_BUILD)
  add_test(NAME Windows.GameUnderWine
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wine-smoke.sh $<TARGET_FILE:morvane> ${MORVANE_NATIVE_BUILD}
            ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(Windows.GameUnderWine PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE)
endif()
