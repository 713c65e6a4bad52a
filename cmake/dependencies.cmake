# Third-party libraries.
#
# The header-only libraries (fmt, toml++, nlohmann-json) come from Debian's packages and serve both
# builds. Their headers are linked into a build-local include directory so that the cross build never
# sees /usr/include as a whole (it would pick up Linux system headers).

find_package(Threads REQUIRED)

set(VOZIZU_THIRD_PARTY_INCLUDE "${CMAKE_BINARY_DIR}/third_party/include")
file(MAKE_DIRECTORY "${VOZIZU_THIRD_PARTY_INCLUDE}")

function(vozizu_link_headers name source)
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "Missing headers for ${name}: ${source} (run scripts/setup.sh)")
  endif()
  file(CREATE_LINK "${source}" "${VOZIZU_THIRD_PARTY_INCLUDE}/${name}" COPY_ON_ERROR SYMBOLIC)
endfunction()

set(VOZIZU_SYSTEM_INCLUDE "/usr/include" CACHE PATH "Where the Debian header-only libraries live")
vozizu_link_headers(fmt "${VOZIZU_SYSTEM_INCLUDE}/fmt")
vozizu_link_headers(toml++ "${VOZIZU_SYSTEM_INCLUDE}/toml++")
vozizu_link_headers(nlohmann "${VOZIZU_SYSTEM_INCLUDE}/nlohmann")

add_library(vozizu_fmt INTERFACE)
target_include_directories(vozizu_fmt SYSTEM INTERFACE "${VOZIZU_THIRD_PARTY_INCLUDE}")
target_compile_definitions(vozizu_fmt INTERFACE FMT_HEADER_ONLY)

add_library(vozizu_json INTERFACE)
target_include_directories(vozizu_json SYSTEM INTERFACE "${VOZIZU_THIRD_PARTY_INCLUDE}")

# toml++ is slow to compile: only the configuration adapter may link this.
add_library(vozizu_tomlplusplus INTERFACE)
target_include_directories(vozizu_tomlplusplus SYSTEM INTERFACE "${VOZIZU_THIRD_PARTY_INCLUDE}")
target_compile_definitions(vozizu_tomlplusplus INTERFACE TOML_HEADER_ONLY=1 TOML_EXCEPTIONS=1)

# yaml-cpp: Debian's for the native build, the cached mingw build (scripts/setup.sh) for Windows.
find_package(yaml-cpp 0.7 REQUIRED)

if(VOZIZU_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()

if(VOZIZU_BUILD_BENCHMARKS AND NOT WIN32)
  find_package(benchmark REQUIRED)
endif()
