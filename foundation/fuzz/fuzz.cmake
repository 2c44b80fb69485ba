# libFuzzer targets of the foundation library (XML trees, the tokenizer, the Base64 decoder).
# The project builds with g++, whose sanitizers cannot host libFuzzer, so each fuzz program
# is compiled in one clang++ call of its own from the few sources it needs. Each gets a
# CTest test (label foundation) that runs it for a few seconds, so the targets keep building
# and the code under them keeps meeting the sanitizers. Include from foundation/CMakeLists.txt.
find_program(MERCHORA_CLANGXX NAMES clang++ clang++-14)
if(NOT MERCHORA_CLANGXX OR NOT MERCHORA_TESTS)
  return()
endif()

# clang without its libFuzzer runtime (libclang-rt) cannot link these: skip them then.
set(_probe "${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe.cpp")
file(WRITE "${_probe}" "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
execute_process(COMMAND "${MERCHORA_CLANGXX}" -fsanitize=fuzzer,address,undefined "${_probe}" -o "${_probe}.out"
                RESULT_VARIABLE _probe_result OUTPUT_QUIET ERROR_QUIET)
if(NOT _probe_result EQUAL 0)
  message(STATUS "clang++ cannot build libFuzzer programs here; foundation fuzz targets skipped")
  return()
endif()

set(_fuzz_src "${CMAKE_CURRENT_LIST_DIR}")
set(_root "${_fuzz_src}/../..")
set(_fuzz_out "${CMAKE_CURRENT_BINARY_DIR}/fuzz")
file(MAKE_DIRECTORY "${_fuzz_out}")
set(_fuzz_flags -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -I "${_root}")
set(_fuzz_platform "${_root}/platform/base/CodePage.cpp" "${_root}/platform/base/LastError.cpp")

# merchora_fuzzer(<name> <seed folder> <sources> [LIBS <link flags>])
function(merchora_fuzzer name seeds)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(program "${_fuzz_out}/${name}")
  add_custom_command(OUTPUT "${program}"
    COMMAND "${MERCHORA_CLANGXX}" ${_fuzz_flags} ${ARG_SOURCES} ${_fuzz_platform} ${ARG_LIBS} -o "${program}"
    DEPENDS ${ARG_SOURCES} ${_fuzz_platform}
    COMMENT "Building fuzz target ${name} with clang"
    VERBATIM)
  add_custom_target(${name}_build ALL DEPENDS "${program}")
  # New inputs go to the first (build) folder; the seeds in the source tree are only read.
  file(MAKE_DIRECTORY "${_fuzz_out}/${name}_corpus")
  add_test(NAME foundation_${name}
    COMMAND "${program}" "${_fuzz_out}/${name}_corpus" "${_fuzz_src}/seeds/${seeds}"
            -max_total_time=4 -seed=1 -rss_limit_mb=2048 -print_final_stats=1
            "-artifact_prefix=${_fuzz_out}/${name}-"
    WORKING_DIRECTORY "${_fuzz_out}")
  set_tests_properties(foundation_${name} PROPERTIES LABELS foundation TIMEOUT 120)
endfunction()

merchora_fuzzer(fuzz_xml_tree xml
  SOURCES "${_fuzz_src}/XmlTreeFuzz.cpp" "${_root}/foundation/XmlTree.cpp" "${_root}/foundation/HtmlEntityTable.cpp"
          "${_root}/foundation/XmlParser.cpp" "${_root}/foundation/XmlBuilder.cpp"
  LIBS -lexpat)
merchora_fuzzer(fuzz_tokenizer tokenizer
  SOURCES "${_fuzz_src}/TokenizerFuzz.cpp" "${_root}/foundation/Tokenizer.cpp")
merchora_fuzzer(fuzz_base64 base64
  SOURCES "${_fuzz_src}/Base64Fuzz.cpp" "${_root}/foundation/Base64.cpp")
