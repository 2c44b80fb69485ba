# Fuzz targets: libFuzzer programs beside their areas (<area>/fuzz/<Name>Fuzz.cpp), each with
# small seeds committed under <area>/fuzz/seeds/<target>/.
#
# Two builds make them.
#  - The test builds (g++ with the sanitizers): a target links the area's libraries and
#    clang's libFuzzer runtime (where clang and its runtime are installed), and a CTest test
#    of the area runs it once over each of its seeds, without mutations (they would cost CI
#    its time and find little without edge coverage, which g++ does not give libFuzzer), so
#    the targets keep building and every seed, crashers once mended among them, keeps
#    meeting the sanitizers.
#  - The fuzz build (scripts/fuzz.sh, MERCHORA_FUZZ=ON): clang with every library compiled
#    for libFuzzer's edge coverage, from a copy of the sources whose literals carry their GBK
#    bytes as escapes (cmake/GbkLiterals.h), where the targets are fuzzed for minutes.

option(MERCHORA_FUZZ "Build the fuzz targets with libFuzzer's coverage (clang; see scripts/fuzz.sh)" OFF)

set(MERCHORA_FUZZ_RUNTIME "")
if(NOT MERCHORA_FUZZ AND MERCHORA_TESTS)
  find_program(MERCHORA_CLANGXX NAMES clang++ clang++-14)
  if(MERCHORA_CLANGXX)
    execute_process(COMMAND "${MERCHORA_CLANGXX}" "-print-file-name=libclang_rt.fuzzer-${CMAKE_SYSTEM_PROCESSOR}.a"
                    OUTPUT_VARIABLE _runtime OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(IS_ABSOLUTE "${_runtime}" AND EXISTS "${_runtime}")
      set(MERCHORA_FUZZ_RUNTIME "${_runtime}")
    endif()
  endif()
  if(NOT MERCHORA_FUZZ_RUNTIME)
    message(STATUS "No libFuzzer runtime (clang and libclang-rt): the fuzz targets are not built")
  endif()
endif()

# Every fuzz target, for scripts/fuzz.sh: "<target> <seed folder>" per line.
set(MERCHORA_FUZZ_LIST "${CMAKE_BINARY_DIR}/fuzz-targets.txt")
file(WRITE "${MERCHORA_FUZZ_LIST}" "")

# merchora_fuzzer(<target> LABEL <area> SOURCES ... [LIBS ...] [SEEDS <folder>] [TEST <name>]
#                 [ARGS ...])
# The program <target> of the calling folder, its seeds in fuzz/seeds/<target> there (or the
# folder given); ARGS go to libFuzzer in every run (-max_len). In the test builds the test
# <area>_<target> (or the name given) runs it over its seeds.
# A new target is one call in <area>/fuzz/fuzz.cmake, which the area's CMakeLists.txt
# includes; scripts/fuzz.sh finds it through fuzz-targets.txt.
function(merchora_fuzzer target)
  cmake_parse_arguments(ARG "" "LABEL;SEEDS;TEST" "SOURCES;LIBS;ARGS" ${ARGN})
  if(NOT ARG_TEST)
    set(ARG_TEST ${ARG_LABEL}_${target})
  endif()
  if(NOT ARG_SEEDS)
    set(ARG_SEEDS "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/${target}")
  endif()
  if(MERCHORA_FUZZ)
    add_executable(${target} ${ARG_SOURCES})
    merchora_target_options(${target})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} Threads::Threads)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    list(JOIN ARG_ARGS " " args)
    file(APPEND "${MERCHORA_FUZZ_LIST}" "${target}\t${ARG_SEEDS}\t${args}\n")
    return()
  endif()
  if(NOT MERCHORA_FUZZ_RUNTIME OR NOT MERCHORA_TESTS)
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  merchora_target_options(${target})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} "${MERCHORA_FUZZ_RUNTIME}" Threads::Threads)
  # -runs=0: each seed is run once and nothing is written beside them.
  add_test(NAME ${ARG_TEST}
    COMMAND ${target} "${ARG_SEEDS}" -runs=0 -rss_limit_mb=2048
            "-artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${target}-" ${ARG_ARGS}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  merchora_note_test_program(${ARG_TEST} ${target})
  merchora_test_environment("${MERCHORA_ROOT}" environment)
  set_tests_properties(${ARG_TEST} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 120
    ENVIRONMENT "${environment}")
endfunction()
