# Reading a large publish schema into a field map and writing its item-parameter XML,
# against parsing the same bytes with bare expat.
if(TARGET schema)
  merchora_bench(bench_schema SOURCES "${CMAKE_CURRENT_LIST_DIR}/schema.cpp" LIBS schema expat)
endif()
