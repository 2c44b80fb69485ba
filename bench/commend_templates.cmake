# Two recommendation templates added to 2,000 descriptions of about 20 KB through the batch
# editor's ApplyToAllGoods, against parsing and serialising the same descriptions with
# libxml2's HTML parser alone.
if(TARGET batch)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(BENCH_LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
  merchora_bench(bench_commend_templates SOURCES ${CMAKE_CURRENT_LIST_DIR}/commend_templates.cpp
    LIBS batch PkgConfig::BENCH_LIBXML2)
endif()
