# The warehouse goods report over a user database of 50,000 items: reload, sorts, a two-keyword
# filter and scrolling, against sqlite3 read into a plain Qt model behind a sort/filter proxy.
if(TARGET itemlists)
  pkg_check_modules(BENCH_SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
  merchora_bench(bench_goods_report SOURCES ${CMAKE_CURRENT_LIST_DIR}/goods_report.cpp
    LIBS itemlists PkgConfig::BENCH_SQLITE3)
endif()
