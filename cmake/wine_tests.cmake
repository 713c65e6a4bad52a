# The cross build's test programs run under Wine through tools/wine_test_launcher: it turns address
# randomisation off (Debian's Wine otherwise fails to start a process now and then), keeps Wine's own
# messages in a log apart from the program's output, and tells a process that Wine failed to start
# from a test that failed. The toolchain file chose Wine as the emulator; the launcher goes in front.
# VOZIZU_WINE_TEST_LAUNCHER is the launcher's command for tests that start Wine programs themselves.
set(VOZIZU_WINE_TEST_LAUNCHER "")
if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    set(VOZIZU_WINE_TEST_LAUNCHER "${Python3_EXECUTABLE}"
                                  "${PROJECT_SOURCE_DIR}/tools/wine_test_launcher/wine_test_launcher.py")
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VOZIZU_WINE_TEST_LAUNCHER} ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
endif()
