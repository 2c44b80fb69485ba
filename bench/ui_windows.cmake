# Creating and destroying windows with controls on a worker thread against the GUI thread.
if(TARGET platform_ui)
  merchora_bench(bench_ui_windows SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_windows.cpp LIBS platform_ui)
endif()
