# A shown list of 33,334 rows answering 33,334 items one by one (as an upload's answers reach
# the on-sale list) against a list of 30 rows answering as many: per-update cost and stall.
if(TARGET platform_ui)
  merchora_bench(bench_report_updates SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_updates.cpp LIBS platform_ui)
endif()
