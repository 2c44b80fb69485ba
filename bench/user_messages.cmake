# Cross-thread SendMessage round trips against a plain mutex-and-condition-variable ping-pong.
if(TARGET platform_user)
  merchora_bench(bench_user_messages SOURCES ${CMAKE_CURRENT_LIST_DIR}/user_messages.cpp
                 LIBS platform_user)
endif()
