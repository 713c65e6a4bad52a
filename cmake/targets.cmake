# Helpers that give every executable of the project the same treatment.

set(VOZIZU_MANIFEST_RC "${CMAKE_CURRENT_LIST_DIR}/windows/manifest.rc")

# Every Windows executable carries the application manifest (UTF-8 active code page).
function(vozizu_add_executable name)
  add_executable(${name} ${ARGN})
  if(WIN32)
    target_sources(${name} PRIVATE "${VOZIZU_MANIFEST_RC}")
  endif()
endfunction()

# In optimised builds (the Windows product build) the test programs' own files are compiled with -Og and
# line tables only: at -O2 with full debug information they cost more than twice as much, while the code
# under test, in the libraries, keeps the build's flags.
set(VOZIZU_TEST_COMPILE_OPTIONS "")
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(VOZIZU_TEST_COMPILE_OPTIONS -Og -g1)
endif()

# A unit-test executable: GoogleTest/GoogleMock with their main, registered with CTest as one test.
# CONCURRENCY marks a suite whose tests run threads against each other (label "concurrency"): the
# ThreadSanitizer build builds and runs those alone (target `vozizu_concurrency_tests`).
#   vozizu_add_test(<name> [CONCURRENCY] SOURCES <files...> LIBS <targets...>)
function(vozizu_add_test name)
  if(NOT VOZIZU_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "CONCURRENCY" "" "SOURCES;LIBS" ${ARGN})
  vozizu_add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${VOZIZU_TEST_COMPILE_OPTIONS})
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  if(ARG_CONCURRENCY)
    set_tests_properties(${name} PROPERTIES LABELS concurrency)
    set_property(GLOBAL APPEND PROPERTY VOZIZU_CONCURRENCY_TESTS ${name})
  endif()
endfunction()

# The path a test program is given for a file of the source or build tree: under Wine, which shows the
# host's root as drive Z:, it starts with Z:.
#   vozizu_test_path(<out-var> <host path>)
function(vozizu_test_path out path)
  if(CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX AND WIN32)
    set(path "Z:${path}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# A Google Benchmark program (native builds only).
function(vozizu_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# A libFuzzer target (fuzz preset only). Registered as a test that fuzzes for VOZIZU_FUZZ_SECONDS,
# starting from the seed files in the optional CORPUS directory.
#   vozizu_add_fuzzer(<name> SOURCES <files...> LIBS <targets...> [CORPUS <dir>])
function(vozizu_add_fuzzer name)
  if(NOT VOZIZU_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY VOZIZU_FUZZERS ${name})
  set(work_corpus "${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus")
  file(MAKE_DIRECTORY "${work_corpus}")
  set(seeds "")
  if(ARG_CORPUS)
    set(seeds "${ARG_CORPUS}")
  endif()
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=${VOZIZU_FUZZ_SECONDS} -rss_limit_mb=4096 -timeout=20
                   -print_final_stats=1 "${work_corpus}" ${seeds})
endfunction()

# A target that builds the programs collected in a global property, and only what they link. Called
# once, after every component is added:
#   `vozizu_fuzzers` (VOZIZU_FUZZERS): every fuzz target (CI builds no more of the fuzz preset);
#   `vozizu_concurrency_tests` (VOZIZU_CONCURRENCY_TESTS): the suites marked CONCURRENCY (the
#   ThreadSanitizer build builds no more, and runs the label "concurrency").
function(vozizu_add_collected_target target property)
  get_property(programs GLOBAL PROPERTY ${property})
  add_custom_target(${target} DEPENDS ${programs})
endfunction()
