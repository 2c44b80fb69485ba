# libFuzzer target of the pictures' size readers (cmake/Fuzz.cmake): a picture's bytes, its file
# and its decoding answer one size. Included from platform/imaging/CMakeLists.txt.
set(_fuzz "${CMAKE_CURRENT_LIST_DIR}")
merchora_fuzzer(fuzz_image_size LABEL platform SEEDS "${_fuzz}/seeds" TEST platform_imaging_fuzz_image_size
  SOURCES "${_fuzz}/ImageSizeFuzz.cpp" LIBS platform_imaging ARGS -max_len=8192)
