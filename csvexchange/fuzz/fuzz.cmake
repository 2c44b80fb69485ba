# libFuzzer target of the CSV reader and the seller package import (cmake/Fuzz.cmake).
# Included from csvexchange/CMakeLists.txt.
merchora_fuzzer(fuzz_csv_package LABEL csv SOURCES "${CMAKE_CURRENT_LIST_DIR}/CsvPackageFuzz.cpp" LIBS csvexchange
  ARGS -max_len=16384)
