# The close of a large upload's task window: the program's upload of 33,334 edited items
# against the fake marketplace, closed once a tenth is done; the stop question's time to show
# and paint and the stop's time after its Yes, against a plain message box on an idle thread.
if(TARGET publishing AND TARGET fakes)
  merchora_bench(bench_upload_stop SOURCES ${CMAKE_CURRENT_LIST_DIR}/upload_stop.cpp
    LIBS publishing pictures service fakes)
  # Qt's lower-case keywords (forever, emit) would meet the fakes' names.
  target_compile_definitions(bench_upload_stop PRIVATE QT_NO_KEYWORDS)
endif()
