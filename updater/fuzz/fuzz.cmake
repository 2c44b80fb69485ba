# libFuzzer target of the update file list (cmake/Fuzz.cmake). Included from
# updater/CMakeLists.txt.
merchora_fuzzer(fuzz_update_list LABEL updater SOURCES "${CMAKE_CURRENT_LIST_DIR}/UpdateListFuzz.cpp" LIBS updater)
