# brimlet_add_gtest(NAME SOURCES... LIBS ...): one GoogleTest executable registered with CTest.
function(brimlet_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Tests find their committed fixtures wherever they are started from (testing/SourceTree.h).
  target_compile_definitions(${name} PRIVATE BRIMLET_SOURCE_TREE="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()

# brimlet_add_benchmark(NAME SOURCES... LIBS ...): a Google Benchmark executable (not a test).
function(brimlet_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# brimlet_add_node_test(NAME FILE [ENV k=v...]): a test file for Node's built-in test runner.
# Under the sanitizers the instrumented addons need the runtimes preloaded into node itself.
function(brimlet_add_node_test name file)
  cmake_parse_arguments(ARG "" "" "ENV" ${ARGN})
  set(env ${ARG_ENV})
  if(BRIMLET_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE asan OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
                    OUTPUT_VARIABLE ubsan OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND env "LD_PRELOAD=${asan}:${ubsan}" "ASAN_OPTIONS=detect_leaks=0")
  endif()
  add_test(NAME ${name} COMMAND node --test ${file})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
endfunction()

# brimlet_add_fuzzer(NAME SOURCES... LIBS ...): a libFuzzer target, built only in the fuzz preset
# as part of the `fuzzers` target (the fuzz build makes nothing else).
# tools/fuzz.sh runs every one of them; seed inputs live in fuzz/seeds/NAME beside the sources.
function(brimlet_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT BRIMLET_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzzers ${name})
endfunction()
