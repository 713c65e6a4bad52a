# Helpers that give every executable of the project the same treatment.

set(VOZIZU_MANIFEST_RC "${CMAKE_CURRENT_LIST_DIR}/windows/manifest.rc")

# Every Windows executable carries the application manifest (UTF-8 active code page).
function(vozizu_add_executable name)
  add_executable(${name} ${ARGN})
  if(WIN32)
    target_sources(${name} PRIVATE "${VOZIZU_MANIFEST_RC}")
  endif()
endfunction()

# A unit-test executable: GoogleTest/GoogleMock with their main, registered with CTest as one test.
#   vozizu_add_test(<name> SOURCES <files...> LIBS <targets...>)
function(vozizu_add_test name)
  if(NOT VOZIZU_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  vozizu_add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
endfunction()

# A Google Benchmark program (native builds only).
function(vozizu_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
