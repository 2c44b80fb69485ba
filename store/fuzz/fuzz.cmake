# libFuzzer target of the SQLite layer's kept shapes against plain sqlite3 (cmake/Fuzz.cmake).
# Included from store/CMakeLists.txt.
merchora_fuzzer(fuzz_sql_shapes LABEL store SOURCES "${CMAKE_CURRENT_LIST_DIR}/SqlShapesFuzz.cpp" LIBS store)
