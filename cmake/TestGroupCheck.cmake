# Checks an area's test program after each link (cmake -P, from merchora_test_group):
# - every suite the program holds belongs to one of its files, so each runs under that file's
#   ctest entry (a suite the configure-time scan of TEST lines missed would run under none);
# - no two of its test objects define the same name outside an anonymous namespace from a test
#   file: the linker keeps one of two inline definitions silently, so one file's tests would
#   run the other file's helper.
# -D PROGRAM=<program> SUITES=<suite,suite...> OBJECTS=<object,object...> NM=<nm>
#    [LAUNCHER=<command,arg...>] (what the program runs under, as ctest runs it)
cmake_minimum_required(VERSION 3.25)

# Listing runs no test; leaks of start-up objects are the tests' business.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
set(ENV{QT_QPA_PLATFORM} "offscreen")
string(REPLACE "," ";" launcher "${LAUNCHER}")
execute_process(COMMAND ${launcher} "${PROGRAM}" --gtest_list_tests
  RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}): ${errors}")
endif()
string(REPLACE "," ";" expected "${SUITES}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start at the margin and end in '.'; parameterised ones read <inst>/<suite>.
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
    string(REGEX REPLACE "^.*/" "" suite "${CMAKE_MATCH_1}")
    if(NOT suite IN_LIST expected)
      message(FATAL_ERROR "${PROGRAM}: suite ${suite} is not found by its file's TEST lines "
        "and would run under no ctest entry; start its TEST, TEST_F or TEST_P at the margin")
    endif()
  endif()
endforeach()

if(NOT NM)
  return()
endif()
string(REPLACE "," ";" objects "${OBJECTS}")
list(LENGTH objects count)
if(count LESS 2)
  return()
endif()
# name -> first object defining it, for weak definitions (strong ones clash at the link).
foreach(object IN LISTS objects)
  execute_process(COMMAND "${NM}" -C --defined-only -l "${object}"
    COMMAND grep -E "^[0-9a-f]+ [WVu] .*/tests/[^/]*\\.cpp:[0-9]+$"
    RESULTS_VARIABLE statuses OUTPUT_VARIABLE symbols ERROR_QUIET)
  list(GET statuses 0 status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REPLACE ";" "\\;" symbols "${symbols}")
  string(REPLACE "\n" ";" symbols "${symbols}")
  foreach(symbol IN LISTS symbols)
    if(NOT symbol MATCHES "^[0-9a-f]+ [WVu] (.*)\t([^\t]*/tests/[^\t/]*\\.cpp):[0-9]+$")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(file "${CMAKE_MATCH_2}")
    if(name MATCHES "\\(anonymous namespace\\)")
      continue()
    endif()
    string(MD5 key "${name}")
    get_property(first GLOBAL PROPERTY "SEEN:${key}")
    if(first AND NOT first STREQUAL "${object}")
      get_property(first_file GLOBAL PROPERTY "FILE:${key}")
      message(FATAL_ERROR "${PROGRAM}: ${name} is defined outside an anonymous namespace by "
        "${first_file} and ${file}; one of the two would be used for both: put each in an "
        "anonymous namespace or name them apart")
    endif()
    set_property(GLOBAL PROPERTY "SEEN:${key}" "${object}")
    set_property(GLOBAL PROPERTY "FILE:${key}" "${file}")
  endforeach()
endforeach()
