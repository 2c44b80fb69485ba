# CSV exchange: a seller CSV package imported and exported against a bare parse of its bytes.
if(TARGET csvexchange)
  merchora_bench(bench_csv_package SOURCES "${CMAKE_CURRENT_LIST_DIR}/csv_package.cpp" LIBS csvexchange)
endif()
