# The item-list frame with the warehouse and its banner reports over 50,000 items: a
# download's burst of moves and inserts from a worker, against plain Qt table models taking
# the same changes; then the first thumbnail page.
if(TARGET itemlists)
  merchora_bench(bench_item_lists SOURCES ${CMAKE_CURRENT_LIST_DIR}/item_lists.cpp LIBS itemlists)
endif()
