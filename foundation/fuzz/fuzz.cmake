# libFuzzer targets of the foundation library (cmake/Fuzz.cmake): XML trees, the tokenizer, time texts,
# the Base64 decoder, URL coding and the scrub of local pictures from descriptions. Included
# from foundation/CMakeLists.txt.
set(_fuzz "${CMAKE_CURRENT_LIST_DIR}")
merchora_fuzzer(fuzz_xml_tree LABEL foundation SEEDS "${_fuzz}/seeds/xml"
  SOURCES "${_fuzz}/XmlTreeFuzz.cpp" LIBS foundation)
merchora_fuzzer(fuzz_tokenizer LABEL foundation SEEDS "${_fuzz}/seeds/tokenizer"
  SOURCES "${_fuzz}/TokenizerFuzz.cpp" LIBS foundation)
merchora_fuzzer(fuzz_base64 LABEL foundation SEEDS "${_fuzz}/seeds/base64"
  SOURCES "${_fuzz}/Base64Fuzz.cpp" LIBS foundation)
merchora_fuzzer(fuzz_url_coding LABEL foundation SEEDS "${_fuzz}/seeds/url"
  SOURCES "${_fuzz}/UrlCodingFuzz.cpp" LIBS foundation)
merchora_fuzzer(fuzz_local_desc_pictures LABEL foundation SEEDS "${_fuzz}/seeds/local_desc"
  SOURCES "${_fuzz}/LocalDescPicturesFuzz.cpp" LIBS foundation)
merchora_fuzzer(fuzz_time_text LABEL foundation SEEDS "${_fuzz}/seeds/time_text"
  SOURCES "${_fuzz}/TimeTextFuzz.cpp" LIBS foundation)
