# The list view with 50,000 rows of 5 columns inserted by messages against a plain Qt table
# model in a tree view.
if(TARGET platform_ui)
  merchora_bench(bench_list_control SOURCES ${CMAKE_CURRENT_LIST_DIR}/list_control.cpp LIBS platform_ui)
endif()
