# bench_transport_reply: one 64 MB reply into the transfer engine's growing buffer against a
# bare libcurl easy transfer of the same body, both from the fake gateway on 127.0.0.1.
if(TARGET transport AND TARGET fakes)
  merchora_bench(bench_transport_reply SOURCES ${CMAKE_CURRENT_LIST_DIR}/transport_reply.cpp
    LIBS transport fakes PkgConfig::CURL)
endif()
