# The report control with 100,000 records of 45 columns against a plain Qt table model, and
# 50,000 records grouped by two columns with previews against a plain two-level tree model.
if(TARGET platform_ui)
  merchora_bench(bench_report_control SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_control.cpp LIBS platform_ui)
endif()
