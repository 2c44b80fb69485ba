# bench_publish: 200 items published with the schema road (three small local pictures each)
# through the publish procedure against the fake marketplace, and the same recorded requests
# sent by a bare libcurl multi loop.
if(TARGET publishing AND TARGET fakes)
  merchora_bench(bench_publish SOURCES ${CMAKE_CURRENT_LIST_DIR}/publish.cpp
    LIBS publishing pictures service fakes PkgConfig::CURL)
endif()
