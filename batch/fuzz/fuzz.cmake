# libFuzzer targets of batch editing (cmake/Fuzz.cmake): the title files of the title and
# sell-point editor. Included from batch/CMakeLists.txt.
set(_fuzz "${CMAKE_CURRENT_LIST_DIR}")
merchora_fuzzer(fuzz_title_list LABEL batch
  SOURCES "${_fuzz}/TitleListFuzz.cpp" LIBS batch)
