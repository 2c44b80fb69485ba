# The XML builder writing a document of many sibling fields, against appending the same
# text to a string.
if(TARGET foundation)
  merchora_bench(bench_xml_builder SOURCES "${CMAKE_CURRENT_LIST_DIR}/xml_builder.cpp" LIBS foundation)
endif()
