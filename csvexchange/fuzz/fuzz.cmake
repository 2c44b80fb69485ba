# libFuzzer target of the custom CSV import and the custom export's and import's configuration
# files (cmake/Fuzz.cmake). Included from csvexchange/CMakeLists.txt; a build without the
# project's fuzz set-up has no fuzz target list and skips it.
if(DEFINED MERCHORA_FUZZ_LIST)
  merchora_fuzzer(fuzz_custom_csv LABEL csv SOURCES "${CMAKE_CURRENT_LIST_DIR}/CustomCsvFuzz.cpp" LIBS csvexchange
    ARGS -max_len=8192)
endif()
