# The big shop's 33,334 items on sale in the real item-list frame: the click to the whole list
# repainted and the first sort by title, against sqlite3 read into a plain Qt table model.
if(TARGET itemlists)
  pkg_check_modules(BENCH_ONSALE_SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
  merchora_bench(bench_onsale_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/onsale_list.cpp
    LIBS itemlists PkgConfig::BENCH_ONSALE_SQLITE3)
endif()
