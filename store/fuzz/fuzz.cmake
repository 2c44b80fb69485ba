# libFuzzer targets (cmake/Fuzz.cmake): the SQLite layer's kept shapes against plain sqlite3, and
# the item readers' extended fields against the XML parser.
# Included from store/CMakeLists.txt.
merchora_fuzzer(fuzz_sql_shapes LABEL store SOURCES "${CMAKE_CURRENT_LIST_DIR}/SqlShapesFuzz.cpp" LIBS store)
merchora_fuzzer(fuzz_extended_fields LABEL store SOURCES "${CMAKE_CURRENT_LIST_DIR}/ExtendedFieldsFuzz.cpp"
  LIBS store ARGS -max_len=4096)
