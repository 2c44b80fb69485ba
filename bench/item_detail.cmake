# The item detail window showing 1,000 stored items one after another with its base page
# shown (the docked pane while the seller walks a list), against reading the same items alone.
if(TARGET itemeditor_windows)
  merchora_bench(bench_item_detail SOURCES ${CMAKE_CURRENT_LIST_DIR}/item_detail.cpp LIBS itemeditor_windows)
endif()
