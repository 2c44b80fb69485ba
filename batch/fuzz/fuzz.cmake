# libFuzzer target of the picture-link files of the batch picture replacement
# (cmake/Fuzz.cmake). Included from batch/CMakeLists.txt.
merchora_fuzzer(fuzz_picture_links LABEL batch SOURCES "${CMAKE_CURRENT_LIST_DIR}/PictureLinksFuzz.cpp" LIBS batch
  ARGS -max_len=4096)
