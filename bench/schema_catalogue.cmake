# Storing a category's publishing schema from its reply text into the property catalogue,
# against bare expat and one prepared statement per table in one transaction.
if(TARGET schema)
  merchora_bench(bench_schema_catalogue SOURCES "${CMAKE_CURRENT_LIST_DIR}/schema_catalogue.cpp"
                 LIBS schema expat)
endif()
