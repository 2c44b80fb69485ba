# libFuzzer targets of the CSV reader and the seller package import, and of the custom CSV
# import and its configuration files (cmake/Fuzz.cmake). Included from csvexchange/CMakeLists.txt.
merchora_fuzzer(fuzz_csv_package LABEL csv SOURCES "${CMAKE_CURRENT_LIST_DIR}/CsvPackageFuzz.cpp" LIBS csvexchange
  ARGS -max_len=16384)
merchora_fuzzer(fuzz_custom_csv LABEL csv SOURCES "${CMAKE_CURRENT_LIST_DIR}/CustomCsvFuzz.cpp" LIBS csvexchange
  ARGS -max_len=8192)
