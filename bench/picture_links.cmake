# The picture-link manager's root node over 50,000 on-sale items with 100,000 links, listed
# into its item list, against one bare GROUP BY query into a plain Qt table model.
if(TARGET pictures_windows)
  merchora_bench(bench_picture_links SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_links.cpp LIBS pictures_windows)
endif()
