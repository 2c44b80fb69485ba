# bench_transport: asynchronous form posts through the client's worker pools against plain
# libcurl multi, both to the fake gateway on 127.0.0.1.
if(TARGET transport AND TARGET fakes)
  merchora_bench(bench_transport SOURCES ${CMAKE_CURRENT_LIST_DIR}/transport.cpp
    LIBS transport fakes PkgConfig::CURL)
endif()
