# libFuzzer targets of the HTML views (cmake/Fuzz.cmake): the local picture sources of the
# descriptions a frame shows with its pictures allowed, and the pragma directives of the text a
# view loads. Included from platform/ui/web/CMakeLists.txt.
set(_fuzz "${CMAKE_CURRENT_LIST_DIR}")
merchora_fuzzer(fuzz_local_picture_sources LABEL platform
  SOURCES "${_fuzz}/LocalPictureSourcesFuzz.cpp" LIBS platform_ui_web ARGS -max_len=8192)
# The pragma directives of the text a view loads, kept from the engine and read back.
merchora_fuzzer(fuzz_pragma_directives LABEL platform
  SOURCES "${_fuzz}/PragmaDirectivesFuzz.cpp" LIBS platform_ui_web ARGS -max_len=4096)
