# libFuzzer target of the regular-expression class (cmake/Fuzz.cmake): the pattern reader and
# the searches over any text. Included from platform/base/CMakeLists.txt.
set(_fuzz "${CMAKE_CURRENT_LIST_DIR}")
merchora_fuzzer(fuzz_atl_reg_exp LABEL platform SEEDS "${_fuzz}/seeds" TEST platform_base_fuzz_atl_reg_exp
  SOURCES "${_fuzz}/AtlRegExpFuzz.cpp" LIBS platform_base)
