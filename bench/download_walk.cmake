# bench_download_walk: the detail walk copying a shop into a fresh user database, against a
# plain loop of asynchronous posts over the same pages and groups storing each parsed item.
if(TARGET service AND TARGET fakes)
  merchora_bench(bench_download_walk SOURCES ${CMAKE_CURRENT_LIST_DIR}/download_walk.cpp LIBS service fakes)
endif()
