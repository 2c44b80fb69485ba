# libFuzzer target of the marketplace replies: the reply check and the item parser
# (cmake/Fuzz.cmake). Included from service/CMakeLists.txt.
merchora_fuzzer(fuzz_top_reply LABEL service SOURCES "${CMAKE_CURRENT_LIST_DIR}/TopReplyFuzz.cpp" LIBS service
  ARGS -max_len=65536)
