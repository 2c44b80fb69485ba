# Shared build settings of every library, program and test of the project.

set(MERCHORA_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")

# Options every target of ours gets: warnings, GBK literals, sanitizers.
# Literals are encoded as GB18030, which gives the same bytes as GBK for every character GBK
# has; the compiler's plain GBK converter rejects the one non-GBK literal of the C++20 <chrono>
# header, which every threaded source includes.
function(merchora_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter
    -fexec-charset=GB18030)
  target_include_directories(${target} PUBLIC "${MERCHORA_ROOT}")
  if(MERCHORA_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined
      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
  if(MERCHORA_TSAN)
    target_compile_options(${target} PUBLIC -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=thread)
  endif()
endfunction()

# merchora_library(<name> SOURCES ... [LIBS ...])
# One static library per area, e.g. merchora_library(platform_base SOURCES ...).
function(merchora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  merchora_target_options(${name})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# merchora_test(<name> LABEL <area> SOURCES ... [LIBS ...])
# One GoogleTest executable registered as one CTest test carrying its area label.
function(merchora_test name)
  if(NOT MERCHORA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  merchora_target_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  merchora_test_pch(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1
           WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  # The sanitizers split their options at ':' and blanks: the paths are quoted, so a checkout
  # whose path holds either still finds its suppressions.
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}"
    ENVIRONMENT "TZ=Asia/Shanghai;QT_QPA_PLATFORM=offscreen;MERCHORA_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1:new_delete_type_mismatch=0;LSAN_OPTIONS=suppressions='${MERCHORA_ROOT}/scripts/lsan.supp':print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TSAN_OPTIONS=suppressions='${MERCHORA_ROOT}/scripts/tsan.supp':halt_on_error=1:second_deadlock_stack=1")
endfunction()

# Every test program compiles GoogleTest's header and the standard library headers the tests
# use; precompiling them once for all test programs saves a large part of a full build.
# A test whose flags make the precompiled header unusable still compiles, from the headers.
option(MERCHORA_TEST_PCH "Precompile the headers every test program includes" ON)
function(merchora_test_pch name)
  if(NOT MERCHORA_TEST_PCH)
    return()
  endif()
  if(NOT TARGET merchora_test_pch)
    add_library(merchora_test_pch OBJECT "${MERCHORA_ROOT}/cmake/TestPch.cpp")
    merchora_target_options(merchora_test_pch)
    # A precompiled header serves only compiles with its code model and its predefined
    # macros: Qt's targets compile with -fPIC and libcurl's with -pthread (_REENTRANT), so
    # every test program and the header share both.
    target_compile_options(merchora_test_pch PRIVATE -fPIC -pthread)
    target_link_libraries(merchora_test_pch PRIVATE GTest::gtest Threads::Threads)
    target_precompile_headers(merchora_test_pch PRIVATE
      <gtest/gtest.h> <algorithm> <atomic> <chrono> <cstdint> <cstring> <functional> <map>
      <memory> <mutex> <set> <string> <thread> <vector>)
  endif()
  target_compile_options(${name} PRIVATE -fPIC -pthread)
  target_precompile_headers(${name} REUSE_FROM merchora_test_pch)
endfunction()

# merchora_bench(<name> SOURCES ... [LIBS ...]): a program that prints its figures.
function(merchora_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  merchora_target_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Threads::Threads)
endfunction()

find_package(Threads REQUIRED)

# merchora_tests_glob(<prefix> LABEL <area> [LIBS ...])
# Every tests/*Test.cpp of the calling folder becomes its own test program <prefix>_<Name>,
# so one unfinished test file never keeps the others of its area from building.
function(merchora_tests_glob prefix)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*Test.cpp")
  foreach(t IN LISTS tests)
    get_filename_component(n "${t}" NAME_WE)
    merchora_test(${prefix}_${n} LABEL ${ARG_LABEL} SOURCES "${t}" LIBS ${ARG_LIBS})
  endforeach()
endfunction()

# Libraries found through pkg-config, as imported targets PkgConfig::<NAME>.
find_package(PkgConfig REQUIRED)
