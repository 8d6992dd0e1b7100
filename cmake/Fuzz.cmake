# libFuzzer targets (fuzz/) need clang; they join the build and the tests when a clang that can link
# libFuzzer is on the machine (scripts/setup installs one), and are left out, with a note, when not.
option(DOWNHILL_FUZZ "Build the libFuzzer targets and run each briefly as a test" ON)
if(NOT DOWNHILL_FUZZ)
  return()
endif()

find_program(DOWNHILL_CLANGXX NAMES clang++-14 clang++)
find_program(DOWNHILL_CLANG NAMES clang-14 clang)
set(fuzz_ok FALSE)
if(DOWNHILL_CLANGXX AND DOWNHILL_CLANG)
  set(probe ${CMAKE_BINARY_DIR}/fuzz-probe)
  file(WRITE ${probe}.cpp
    "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
  execute_process(COMMAND ${DOWNHILL_CLANGXX} -fsanitize=fuzzer,address ${probe}.cpp -o ${probe}
    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(fuzz_ok TRUE)
  endif()
endif()
if(NOT fuzz_ok)
  message(STATUS "Fuzz targets left out: no clang that links libFuzzer (scripts/setup installs clang and libfuzzer-14-dev)")
  return()
endif()

include(ExternalProject)
set(FUZZ_BIN ${CMAKE_BINARY_DIR}/fuzz)
set(fuzz_args -G ${CMAKE_GENERATOR} -DCMAKE_CXX_COMPILER=${DOWNHILL_CLANGXX} -DCMAKE_C_COMPILER=${DOWNHILL_CLANG})
if(CMAKE_CXX_COMPILER_LAUNCHER)
  list(APPEND fuzz_args -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
                        -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER})
endif()
ExternalProject_Add(fuzz_targets
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/fuzz
  BINARY_DIR ${FUZZ_BIN}
  CMAKE_ARGS ${fuzz_args}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)

# Each target runs a few seconds over its seed corpus (a crash input kept there is replayed every
# time); what it finds goes to fuzz/found/<target> in the build folder, never into the sources.
foreach(target fuzz_prefs_store fuzz_settings fuzz_input_script fuzz_command_line)
  file(MAKE_DIRECTORY ${FUZZ_BIN}/found/${target} ${FUZZ_BIN}/crashes)
  add_test(NAME Fuzz.${target}
    COMMAND ${FUZZ_BIN}/${target} -max_total_time=4 -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
            -artifact_prefix=${FUZZ_BIN}/crashes/${target}-
            ${FUZZ_BIN}/found/${target} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${target})
  set_tests_properties(Fuzz.${target} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endforeach()
