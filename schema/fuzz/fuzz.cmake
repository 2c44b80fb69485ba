# libFuzzer target of the schema reader (cmake/Fuzz.cmake), over the schema fixtures.
# Included from schema/CMakeLists.txt.
merchora_fuzzer(fuzz_schema_reader LABEL schema TEST schema_fuzz_reader SEEDS "${CMAKE_CURRENT_LIST_DIR}/../tests/data"
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/SchemaReaderFuzz.cpp" LIBS schema ARGS -max_len=1048576)
if(NOT TARGET fuzz_schema_reader OR MERCHORA_FUZZ)
  return()
endif()
# Documents nested far deeper than any real schema (thousands of levels, as deep as once
# overflowed the reader's stack), written here so the repository holds no megabyte fixtures.
# They run once each in a test of their own, outside the mutating run, which they would
# slow to a few inputs a second; the mutating run may grow inputs to the same size.
set(_deep "${CMAKE_CURRENT_BINARY_DIR}/deep-seeds")
file(MAKE_DIRECTORY "${_deep}")
string(REPEAT "<field id=\"c\" name=\"c\" type=\"complex\"><fields>" 10000 _open)
string(REPEAT "</fields></field>" 10000 _close)
file(WRITE "${_deep}/complex-fields.xml" "<itemRule>${_open}${_close}</itemRule>")
string(REPEAT "<complex-value><field id=\"c\" type=\"complex\">" 10000 _open)
string(REPEAT "</field></complex-value>" 10000 _close)
file(WRITE "${_deep}/complex-values.xml"
     "<itemRule><field id=\"c\" name=\"c\" type=\"complex\">${_open}${_close}</field></itemRule>")
string(REPEAT "<depend-group operator=\"or\">" 20000 _open)
string(REPEAT "</depend-group>" 20000 _close)
file(WRITE "${_deep}/depend-groups.xml"
     "<itemRule><field id=\"i\" name=\"i\" type=\"input\"><rules><rule name=\"requiredRule\" value=\"true\">${_open}${_close}</rule></rules></field></itemRule>")
add_test(NAME schema_fuzz_reader_deep
  COMMAND fuzz_schema_reader "${_deep}/complex-fields.xml" "${_deep}/complex-values.xml"
          "${_deep}/depend-groups.xml" -rss_limit_mb=2048 -max_len=1048576
  WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
merchora_note_test_program(schema_fuzz_reader_deep fuzz_schema_reader)
merchora_test_environment("${MERCHORA_ROOT}" _environment)
set_tests_properties(schema_fuzz_reader_deep PROPERTIES LABELS schema TIMEOUT 120 ENVIRONMENT "${_environment}")
