# libFuzzer targets of the HTML views (cmake/Fuzz.cmake): the local picture sources of the
# descriptions a frame shows with its pictures allowed, and the markup of the text a view loads
# that would act on its document. Included from platform/ui/web/CMakeLists.txt.
set(_fuzz "${CMAKE_CURRENT_LIST_DIR}")
merchora_fuzzer(fuzz_local_picture_sources LABEL platform
  SOURCES "${_fuzz}/LocalPictureSourcesFuzz.cpp" LIBS platform_ui_web ARGS -max_len=8192)
# The pragma directives of the text a view loads, made inert and read back, and the text shown
# by the engine where it can start.
merchora_fuzzer(fuzz_inert_markup LABEL platform
  SOURCES "${_fuzz}/InertMarkupFuzz.cpp" LIBS platform_ui_web ARGS -max_len=4096)
