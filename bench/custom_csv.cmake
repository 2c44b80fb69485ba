# Custom CSV exchange: a mapped import matched against many listed items, and a chosen-field
# export, each against bare work on the same data.
if(TARGET csvexchange)
  merchora_bench(bench_custom_csv SOURCES "${CMAKE_CURRENT_LIST_DIR}/custom_csv.cpp" LIBS csvexchange)
endif()
