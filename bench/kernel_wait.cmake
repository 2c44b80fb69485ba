# Event round trips through waits on 1 and on 64 handles against a plain condition-variable
# ping-pong.
if(TARGET platform_kernel)
  merchora_bench(bench_kernel_wait SOURCES ${CMAKE_CURRENT_LIST_DIR}/kernel_wait.cpp
                 LIBS platform_kernel)
endif()
