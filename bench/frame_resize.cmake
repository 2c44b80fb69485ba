# A frame with ribbon, status bar and docked panes resized on its own thread against a
# QMainWindow with a tool bar, a status bar and three dock widgets.
if(TARGET platform_ui)
  merchora_bench(bench_frame_resize SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_resize.cpp LIBS platform_ui)
endif()
