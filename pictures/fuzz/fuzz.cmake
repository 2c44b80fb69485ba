# libFuzzer targets of the pictures library (cmake/Fuzz.cmake): the list of a description's
# pictures to move and the file names taken from their addresses. Included from
# pictures/CMakeLists.txt.
merchora_fuzzer(fuzz_desc_pictures LABEL pictures SEEDS "${CMAKE_CURRENT_LIST_DIR}/seeds/desc_pictures"
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/DescPicturesFuzz.cpp" LIBS pictures)
# The scrub of descriptions from outside held against what the mover takes for local files.
merchora_fuzzer(fuzz_scrubbed_desc LABEL pictures SEEDS "${CMAKE_CURRENT_LIST_DIR}/seeds/scrubbed_desc"
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/ScrubbedDescFuzz.cpp" LIBS pictures)
