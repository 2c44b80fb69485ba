# The item detail window showing 1,000 stored items one after another with its base page
# shown and painted (the docked pane while the seller walks a list), against a plain Qt form
# with the same fields filled and painted.
if(TARGET itemeditor_windows)
  merchora_bench(bench_item_detail SOURCES ${CMAKE_CURRENT_LIST_DIR}/item_detail.cpp LIBS itemeditor_windows)
endif()
