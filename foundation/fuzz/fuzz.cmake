# libFuzzer targets of the foundation library (cmake/Fuzz.cmake): XML trees, the tokenizer,
# the Base64 decoder and URL coding. Included from foundation/CMakeLists.txt.
set(_fuzz "${CMAKE_CURRENT_LIST_DIR}")
merchora_fuzzer(fuzz_xml_tree LABEL foundation SEEDS "${_fuzz}/seeds/xml"
  SOURCES "${_fuzz}/XmlTreeFuzz.cpp" LIBS foundation)
merchora_fuzzer(fuzz_tokenizer LABEL foundation SEEDS "${_fuzz}/seeds/tokenizer"
  SOURCES "${_fuzz}/TokenizerFuzz.cpp" LIBS foundation)
merchora_fuzzer(fuzz_base64 LABEL foundation SEEDS "${_fuzz}/seeds/base64"
  SOURCES "${_fuzz}/Base64Fuzz.cpp" LIBS foundation)
merchora_fuzzer(fuzz_url_coding LABEL foundation SEEDS "${_fuzz}/seeds/url"
  SOURCES "${_fuzz}/UrlCodingFuzz.cpp" LIBS foundation)
