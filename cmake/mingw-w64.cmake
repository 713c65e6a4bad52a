# Cross build of the Windows product with mingw-w64 (the -posix thread model: std::thread, std::mutex
# and friends need it). Tests run through Wine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VOZIZU_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VOZIZU_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VOZIZU_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VOZIZU_MINGW_TRIPLE}-windres)

# Libraries built for mingw by scripts/setup.sh (fmt, yaml-cpp, GoogleTest) live in this prefix.
if(DEFINED ENV{VOZIZU_MINGW_PREFIX})
  set(VOZIZU_MINGW_PREFIX "$ENV{VOZIZU_MINGW_PREFIX}" CACHE PATH "Prefix of the mingw-built dependencies")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${VOZIZU_MINGW_TRIPLE} ${VOZIZU_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: the executables import only system DLLs. lld links in a fraction of GNU ld's time;
# mingw GCC uses it only when the triple-prefixed ld.lld exists (scripts/setup.sh creates it).
set(VOZIZU_MINGW_LINK_FLAGS "-static")
if(EXISTS /usr/bin/${VOZIZU_MINGW_TRIPLE}-ld.lld)
  string(APPEND VOZIZU_MINGW_LINK_FLAGS " -fuse-ld=lld")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${VOZIZU_MINGW_LINK_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${VOZIZU_MINGW_LINK_FLAGS}")

find_program(VOZIZU_WINE NAMES wine wine64)
if(VOZIZU_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${VOZIZU_WINE}")
endif()
