# libFuzzer targets of the HTML views (cmake/Fuzz.cmake): the local picture sources of the
# descriptions a frame shows with its pictures allowed. Included from platform/ui/web/CMakeLists.txt.
set(_fuzz "${CMAKE_CURRENT_LIST_DIR}")
merchora_fuzzer(fuzz_local_picture_sources LABEL platform
  SOURCES "${_fuzz}/LocalPictureSourcesFuzz.cpp" LIBS platform_ui_web ARGS -max_len=8192)
