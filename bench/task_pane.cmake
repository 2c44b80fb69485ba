# A worker's per-item reports (12932) to a running row of a shown task pane against plain
# SendMessage round trips to a window that does nothing.
if(TARGET shell)
  merchora_bench(bench_task_pane SOURCES ${CMAKE_CURRENT_LIST_DIR}/task_pane.cpp LIBS shell)
endif()
