# The batch editor over 2,000 stored items: opening, one price apply and the save, against the
# store's reads and writes alone; and the description text operations over 2,000 descriptions
# of about 20 KB against a bare UTF-16 round trip with a std::u16string replace.
if(TARGET batch)
  merchora_bench(bench_batch_editor SOURCES ${CMAKE_CURRENT_LIST_DIR}/batch_editor.cpp LIBS batch)
endif()
