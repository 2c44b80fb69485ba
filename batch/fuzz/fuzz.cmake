# libFuzzer targets of batch editing (cmake/Fuzz.cmake): the title files of the title and
# sell-point editor, and the picture-link files of the batch picture replacement. Included
# from batch/CMakeLists.txt.
set(_fuzz "${CMAKE_CURRENT_LIST_DIR}")
merchora_fuzzer(fuzz_title_list LABEL batch
  SOURCES "${_fuzz}/TitleListFuzz.cpp" LIBS batch)
merchora_fuzzer(fuzz_picture_links LABEL batch SOURCES "${_fuzz}/PictureLinksFuzz.cpp" LIBS batch
  ARGS -max_len=4096)
