# libFuzzer targets of batch editing (cmake/Fuzz.cmake): the title files of the title and
# sell-point editor, the picture-link files of the batch picture replacement, and the batch
# views' readers of outside text (picture-link files, file names dealt out as titles, the
# mobile descriptions the wireless view rewrites). Included from batch/CMakeLists.txt.
set(_fuzz "${CMAKE_CURRENT_LIST_DIR}")
merchora_fuzzer(fuzz_title_list LABEL batch
  SOURCES "${_fuzz}/TitleListFuzz.cpp" LIBS batch)
merchora_fuzzer(fuzz_picture_links LABEL batch SOURCES "${_fuzz}/PictureLinksFuzz.cpp" LIBS batch
  ARGS -max_len=4096)
merchora_fuzzer(fuzz_batch_outside_text LABEL batch SOURCES "${_fuzz}/BatchOutsideTextFuzz.cpp" LIBS batch
  ARGS -max_len=16384)
