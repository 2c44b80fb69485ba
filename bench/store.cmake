# Local store: write paths of the database manager and the item store against bare SQLite.
if(TARGET store)
  merchora_bench(bench_store_writes SOURCES "${CMAKE_CURRENT_LIST_DIR}/store.cpp" LIBS store)
endif()
