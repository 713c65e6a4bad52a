# Compiler flags shared by every target of the project.

# Rebuilds of an unchanged file come from ccache (its cache lives under ~/.cache) when it is installed.
find_program(VOZIZU_CCACHE ccache)
if(VOZIZU_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${VOZIZU_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${VOZIZU_CCACHE}")
endif()

add_compile_options(-Wall -Wextra -Wshadow)

# A target's files are compiled together, up to 16 per translation unit: the files of a library or a
# test suite parse and instantiate much the same headers and templates, so this costs about half of
# one unit per file. Helpers the files of one target share therefore live in a header, never twice
# under one name. GCC's check that a header's class does not use a file's private types cannot tell
# the included files apart, so it is off.
set(CMAKE_UNITY_BUILD ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()
# Clang checks the locking rules written with the annotations of vozizu/base/thread_annotations.h.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-Wthread-safety)
endif()

# lld links the native test programs in less than half of GNU ld's time (the mingw toolchain file
# chooses it for the Windows build).
if(NOT WIN32)
  find_program(VOZIZU_LLD ld.lld)
  if(VOZIZU_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Warnings as errors: CI turns this on (scripts/test.sh) so that a warning fails the build there,
# while a local build only reports it.
option(VOZIZU_WERROR "Treat compiler warnings as errors" OFF)
if(VOZIZU_WERROR)
  add_compile_options(-Werror)
endif()

if(WIN32)
  # Unicode Win32 API everywhere; keep <windows.h> lean and free of min/max macros.
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
endif()

if(VOZIZU_SANITIZE)
  if(WIN32)
    message(FATAL_ERROR "VOZIZU_SANITIZE is only supported in the native build")
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VOZIZU_TSAN)
  if(WIN32 OR VOZIZU_SANITIZE OR VOZIZU_FUZZ)
    message(FATAL_ERROR "VOZIZU_TSAN needs the native build without the other sanitizers")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(VOZIZU_FUZZ)
  if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VOZIZU_FUZZ needs the native build with clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VOZIZU_FUZZ OR VOZIZU_TSAN)
  # Optimised, but with the assertions on: a broken invariant is a finding too.
  foreach(config RELEASE RELWITHDEBINFO MINSIZEREL)
    string(REPLACE "-DNDEBUG" "" CMAKE_C_FLAGS_${config} "${CMAKE_C_FLAGS_${config}}")
    string(REPLACE "-DNDEBUG" "" CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
  endforeach()
endif()
