# Shared build settings of every library, program and test of the project.

set(MERCHORA_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")

# Options every target of ours gets: warnings, GBK literals, sanitizers.
# Literals are encoded as GB18030, which gives the same bytes as GBK for every character GBK
# has; the compiler's plain GBK converter rejects the one non-GBK literal of the C++20 <chrono>
# header, which every threaded source includes.
# The fuzz build (clang, cmake/Fuzz.cmake) compiles a copy of the sources whose literals
# already carry their GBK bytes, and instruments everything for libFuzzer.
function(merchora_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(NOT MERCHORA_FUZZ)
    target_compile_options(${target} PRIVATE -fexec-charset=GB18030)
  endif()
  target_include_directories(${target} PUBLIC "${MERCHORA_ROOT}")
  if(MERCHORA_FUZZ)
    # The cipher's tables are computed at compile time, past clang's default step limit.
    target_compile_options(${target} PUBLIC -fsanitize=fuzzer-no-link,address,undefined
      -fno-sanitize-recover=undefined -fno-omit-frame-pointer -fconstexpr-steps=100000000)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
  # The undefined-behaviour checks of every pointer use (null, alignment) cost a fifth of each
  # compile and find nothing the rest does not: a null dereference stops the test as the address
  # sanitizer's fault report, and this processor loads at any alignment. The address checks
  # are calls into the sanitizer's runtime rather than code written out at every load and
  # store: the same checks, in a tenth less compile time (measured on the largest batches).
  if(MERCHORA_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined
      -fno-sanitize=null,alignment -fno-sanitize-recover=undefined -fno-omit-frame-pointer
      --param=asan-instrumentation-with-call-threshold=0)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
  if(MERCHORA_TSAN)
    target_compile_options(${target} PUBLIC -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=thread)
  endif()
endfunction()

# The test builds link each area as a shared library: otherwise every one of the many test
# programs links its own copy of every static library below it, and with the sanitizers'
# instrumentation that linking costs more than compiling. Optimised builds stay static, so the
# programs installed by run.sh stand alone.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(MERCHORA_SHARED_DEFAULT ON)
else()
  set(MERCHORA_SHARED_DEFAULT OFF)
endif()
option(MERCHORA_SHARED_LIBS "Build each area as a shared library" ${MERCHORA_SHARED_DEFAULT})

# The sanitizers' reports need file and line, not the variables' descriptions: line tables
# alone make every compile and link of the sanitized builds cheaper.
if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND (MERCHORA_SANITIZE OR MERCHORA_TSAN))
  set(CMAKE_C_FLAGS_DEBUG "-g1")
  set(CMAKE_CXX_FLAGS_DEBUG "-g1")
endif()

# A faster linker where Debian has one installed; the build is the same without it.
include(CheckLinkerFlag)
find_program(MERCHORA_MOLD mold)
if(MERCHORA_MOLD)
  check_linker_flag(CXX "-fuse-ld=mold" MERCHORA_HAS_MOLD)
  if(MERCHORA_HAS_MOLD)
    add_link_options(-fuse-ld=mold)
  endif()
endif()

# Libraries compiled in batches of their sources, each batch one compile: every source of an
# area parses the same platform and Qt headers, and a batch parses them once. Each listed
# library also builds with all its sources in one batch (-DMERCHORA_UNITY_BATCH=0), so no
# split into batches makes two files' file-local names meet; a new file keeps to that by
# naming its helpers after what they serve, or sets SKIP_UNITY_BUILD_INCLUSION. Batches of 16
# compile in an eighth less time than batches of 8 (the shared headers are parsed half as
# often) and still leave the larger areas several compiles each, for both cores of a small
# machine.
option(MERCHORA_UNITY "Compile the listed libraries in batches of their sources" ON)
set(MERCHORA_UNITY_BATCH 16 CACHE STRING "Sources per batch of a library compiled in batches")
set(MERCHORA_UNITY_LIBRARIES platform_ui platform_ui_web platform_html platform_net platform_user
  platform_kernel platform_shell platform_imaging platform_base foundation foundation_windows
  store store_windows transport transport_windows schema service publishing fakes itemlists
  itemeditor itemeditor_windows shell pictures pictures_windows csvexchange batch autoservices
  updater)

# merchora_library(<name> SOURCES ... [LIBS ...])
# One library per area, e.g. merchora_library(platform_base SOURCES ...): static, or shared in
# the test builds (MERCHORA_SHARED_LIBS).
function(merchora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(MERCHORA_SHARED_LIBS)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  if(MERCHORA_UNITY AND name IN_LIST MERCHORA_UNITY_LIBRARIES)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${MERCHORA_UNITY_BATCH})
  endif()
  merchora_target_options(${name})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# Each test's program, one "<test> <program target>" line each in <build>/test-programs.txt,
# so scripts that run some of the tests build only the programs those need.
set(MERCHORA_TEST_PROGRAMS "${CMAKE_BINARY_DIR}/test-programs.txt")
file(WRITE "${MERCHORA_TEST_PROGRAMS}" "")
function(merchora_note_test_program test program)
  file(APPEND "${MERCHORA_TEST_PROGRAMS}" "${test} ${program}\n")
endfunction()

# merchora_test(<name> LABEL <area> SOURCES ... [LIBS ...])
# One GoogleTest executable registered as one CTest test carrying its area label.
function(merchora_test name)
  if(NOT MERCHORA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  merchora_test_program(${name} "${ARG_SOURCES}" ${ARG_LIBS})
  merchora_add_test(${name} ${name} ${ARG_LABEL})
endfunction()

# merchora_test_program(<program> <sources> [libs...]): a GoogleTest executable.
function(merchora_test_program program sources)
  add_executable(${program} ${sources})
  merchora_target_options(${program})
  target_link_libraries(${program} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main Threads::Threads)
  merchora_test_pch(${program} "${sources}" ${ARGN})
endfunction()

# merchora_add_test(<name> <program> <label> [program arguments...])
# The ctest entry <name>, running <program> in the calling folder's build folder with the
# tests' environment and the test data of the calling folder.
function(merchora_add_test name program label)
  add_test(NAME ${name} COMMAND ${program} --gtest_brief=1 ${ARGN}
           WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  merchora_note_test_program(${name} ${program})
  merchora_test_environment("${MERCHORA_ROOT}" environment)
  set_tests_properties(${name} PROPERTIES LABELS "${label}"
    ENVIRONMENT "MERCHORA_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR};${environment}")
endfunction()

# merchora_test_environment(<checkout> <out>)
# The environment every test runs in: time zone, offscreen windows, and the sanitizers' options
# with the suppression files of <checkout>. The sanitizers split their options at ':' and
# blanks: the paths are quoted, so a checkout whose path holds either still finds them.
# GLib hands its small blocks (libvips's images among them) from thread to thread through
# per-thread caches the sanitizers cannot follow; plain malloc lets them see each block.
function(merchora_test_environment checkout out)
  set(${out} "TZ=Asia/Shanghai;QT_QPA_PLATFORM=offscreen;G_SLICE=always-malloc;ASAN_OPTIONS=detect_leaks=1:new_delete_type_mismatch=0;LSAN_OPTIONS=suppressions='${checkout}/scripts/lsan.supp':print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TSAN_OPTIONS=suppressions='${checkout}/scripts/tsan.supp':halt_on_error=1:second_deadlock_stack=1" PARENT_SCOPE)
endfunction()

# Every test program compiles GoogleTest's header and the standard library headers the tests
# use; precompiling them once for all test programs saves a large part of a full build. Tests
# of windows also parse Qt's widget headers (through the faces they look at), so the programs
# that link Qt share a second header with those in it.
# A test whose flags make the precompiled header unusable still compiles, from the headers.
option(MERCHORA_TEST_PCH "Precompile the headers every test program includes" ON)
set(MERCHORA_TEST_PCH_HEADERS
  <gtest/gtest.h> <algorithm> <atomic> <chrono> <cstdint> <cstring> <functional> <map>
  <memory> <mutex> <set> <string> <thread> <vector>)

# Sets <out> to TRUE when <target> links Qt's widgets, directly or through our libraries.
function(merchora_links_qt target out)
  set(${out} FALSE PARENT_SCOPE)
  if(target STREQUAL "Qt6::Widgets")
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET ${target} OR target MATCHES "::")
    return()
  endif()
  get_target_property(libs ${target} LINK_LIBRARIES)
  foreach(lib IN LISTS libs)
    if(lib)
      merchora_links_qt(${lib} found)
      if(found)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

function(merchora_make_test_pch pch)
  add_library(${pch} OBJECT "${MERCHORA_ROOT}/cmake/TestPch.cpp")
  merchora_target_options(${pch})
  # A precompiled header serves only compiles with its code model and its predefined
  # macros: Qt's targets compile with -fPIC and libcurl's with -pthread (_REENTRANT), so
  # every test program and the header share both.
  target_compile_options(${pch} PRIVATE -fPIC -pthread)
  target_link_libraries(${pch} PRIVATE GTest::gtest Threads::Threads ${ARGN})
endfunction()

# Sets <out> to TRUE when <file> includes a Qt header, itself or through the project's own
# headers (quoted includes, found beside the file or from the checkout's root). The answers are
# kept for the whole configure run, so each header is read once.
function(merchora_includes_qt file out)
  get_property(known GLOBAL PROPERTY "MERCHORA_INCLUDES_QT:${file}" SET)
  if(known)
    get_property(answer GLOBAL PROPERTY "MERCHORA_INCLUDES_QT:${file}")
    set(${out} ${answer} PARENT_SCOPE)
    return()
  endif()
  # A header that includes itself in a cycle reads as "no" on the inner visit.
  set_property(GLOBAL PROPERTY "MERCHORA_INCLUDES_QT:${file}" FALSE)
  set(answer FALSE)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  get_filename_component(dir "${file}" DIRECTORY)
  foreach(line IN LISTS includes)
    if(line MATCHES "include[ \t]*<Q")
      set(answer TRUE)
      break()
    endif()
    if(NOT line MATCHES "include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    foreach(base IN ITEMS "${dir}" "${MERCHORA_ROOT}")
      if(EXISTS "${base}/${header}")
        cmake_path(SET found NORMALIZE "${base}/${header}")
        merchora_includes_qt("${found}" answer)
        break()
      endif()
    endforeach()
    if(answer)
      break()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY "MERCHORA_INCLUDES_QT:${file}" ${answer})
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

# merchora_test_pch(<name> <sources> [libs...])
# Qt's headers make the header several times larger, and loading it costs each compile
# seconds: only test programs whose sources include Qt (most do not, although nearly all link
# it through the window libraries) get the header with Qt's headers in it.
function(merchora_test_pch name sources)
  if(NOT MERCHORA_TEST_PCH)
    return()
  endif()
  set(links_qt FALSE)
  foreach(lib IN LISTS ARGN)
    merchora_links_qt(${lib} links_qt)
    if(links_qt)
      break()
    endif()
  endforeach()
  set(pch merchora_test_pch)
  if(links_qt)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
      merchora_includes_qt("${source}" includes_qt)
      if(includes_qt)
        set(pch merchora_test_pch_qt)
        break()
      endif()
    endforeach()
  endif()
  if(NOT TARGET merchora_test_pch)
    merchora_make_test_pch(merchora_test_pch)
    target_precompile_headers(merchora_test_pch PRIVATE ${MERCHORA_TEST_PCH_HEADERS})
  endif()
  if(pch STREQUAL "merchora_test_pch_qt" AND NOT TARGET merchora_test_pch_qt)
    merchora_make_test_pch(merchora_test_pch_qt Qt6::Widgets)
    target_compile_definitions(merchora_test_pch_qt PRIVATE QT_NO_KEYWORDS)
    target_precompile_headers(merchora_test_pch_qt PRIVATE ${MERCHORA_TEST_PCH_HEADERS}
      <QtWidgets/QApplication> <QtWidgets/QWidget> <QtGui/QImage> <QtGui/QRegion>
      <QtCore/QPointer>)
  endif()
  target_compile_options(${name} PRIVATE -fPIC -pthread)
  if(links_qt)
    # Qt's lower-case keywords (forever, emit, signals) would reach every test of windows
    # through the header with Qt in it, and those tests may use the words as names; every
    # program that links Qt compiles alike, whichever header it gets.
    target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  endif()
  target_precompile_headers(${name} REUSE_FROM ${pch})
endfunction()

# merchora_bench(<name> SOURCES ... [LIBS ...]): a program that prints its figures.
# The test builds leave the benchmarks out of the default target (their figures mean something
# only in bench/run.sh's optimised build): `ninja benches` or `ninja <name>` builds them there.
function(merchora_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  merchora_target_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Threads::Threads)
  if(MERCHORA_TESTS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    if(NOT TARGET benches)
      add_custom_target(benches)
    endif()
    add_dependencies(benches ${name})
  endif()
endfunction()

find_package(Threads REQUIRED)

# Areas whose test files are compiled together: one program per area, built in batches of its
# test files (each batch one compile, so GoogleTest's and the project's headers are parsed once
# per batch instead of once per file). ctest still lists one test per file, under the same name,
# label and environment: it runs the area's program with a filter of that file's suites.
# Files of one batch share a compile: each test file of these areas keeps everything after its
# includes in a namespace named after the file (inside a namespace it reopens from a shared
# fixture header), so two files' helpers never meet. The areas not listed (those with one test
# file) keep a program per file.
option(MERCHORA_TEST_GROUPS "Compile the listed areas' test files into one program per area" ON)
set(MERCHORA_GROUPED_TEST_AREAS platform_base platform_kernel platform_user platform_ui
  platform_ui_web platform_net platform_shell foundation foundation_windows store store_windows
  transport schema service fakes publishing shell itemlists itemeditor itemeditor_windows pictures
  pictures_windows csvexchange batch autoservices updater)

# merchora_tests_glob(<prefix> LABEL <area> [LIBS ...] [APART <Name>...])
# Every tests/*Test.cpp of the calling folder becomes the test <prefix>_<Name>. In the areas
# listed above the files share one program, <prefix>_tests; elsewhere, and for the names given
# after APART (files whose program the area's CMakeLists.txt changes by its name), each file is
# its own program <prefix>_<Name>. A file that installs a global test environment or its own
# main() changes every test of its program, so it stays apart too.
function(merchora_tests_glob prefix)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS;APART" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*Test.cpp")
  set(grouped)
  foreach(t IN LISTS tests)
    get_filename_component(n "${t}" NAME_WE)
    set(apart TRUE)
    if(MERCHORA_TEST_GROUPS AND prefix IN_LIST MERCHORA_GROUPED_TEST_AREAS AND NOT n IN_LIST ARG_APART)
      file(STRINGS "${t}" process_wide REGEX "AddGlobalTestEnvironment|^[ \t]*int[ \t]+main[ \t]*\\(")
      if(NOT process_wide)
        set(apart FALSE)
      endif()
    endif()
    # Tests are added in the files' order either way, so ctest lists them as it always has.
    if(apart)
      merchora_test(${prefix}_${n} LABEL ${ARG_LABEL} SOURCES "${t}" LIBS ${ARG_LIBS})
    else()
      merchora_grouped_test(${prefix} "${t}" ${ARG_LABEL})
      list(APPEND grouped "${t}")
    endif()
  endforeach()
  if(grouped)
    merchora_test_group(${prefix} SOURCES ${grouped} LIBS ${ARG_LIBS})
  endif()
endfunction()

# merchora_grouped_test(<prefix> <file> <label>)
# The ctest entry <prefix>_<Name> of a test file compiled into <prefix>_tests: the program run
# with a filter of the suites the file defines. A suite defined in two files would run under
# both entries: configuring stops on it.
function(merchora_grouped_test prefix file label)
  if(NOT MERCHORA_TESTS)
    return()
  endif()
  set(program ${prefix}_tests)
  get_filename_component(n "${file}" NAME_WE)
  file(STRINGS "${file}" lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P)[ \t]*\\([ \t]*[A-Za-z0-9_]+[ \t]*,")
  set(suites)
  set(filter)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^[ \t]*(TEST|TEST_F|TEST_P)[ \t]*\\([ \t]*([A-Za-z0-9_]+)" found "${line}")
    set(suite "${CMAKE_MATCH_2}")
    if(suite IN_LIST suites)
      continue()
    endif()
    get_property(owner GLOBAL PROPERTY "MERCHORA_SUITE:${program}:${suite}")
    if(owner)
      message(FATAL_ERROR "Test suite ${suite} is defined in both ${owner} and ${file}: "
        "each file of ${program} needs suites of its own")
    endif()
    set_property(GLOBAL PROPERTY "MERCHORA_SUITE:${program}:${suite}" "${file}")
    set_property(GLOBAL APPEND PROPERTY "MERCHORA_SUITES:${program}" ${suite})
    list(APPEND suites ${suite})
    # Parameterised suites run as <instantiation>/<suite>; a suite named after a Windows
    # function is that function's macro, which the platform layer expands to its A form.
    list(APPEND filter "${suite}.*" "*/${suite}.*" "${suite}A.*")
  endforeach()
  if(NOT suites)
    message(FATAL_ERROR "${file} defines no TEST, TEST_F or TEST_P at the start of a line")
  endif()
  list(JOIN filter ":" filter)
  merchora_add_test(${prefix}_${n} ${program} ${label} "--gtest_filter=${filter}")
endfunction()

# merchora_test_group(<prefix> SOURCES ... [LIBS ...])
# The program <prefix>_tests from the given test files, compiled in batches. After each link
# its own list of suites is checked against the files' (a suite the scan of TEST lines missed
# would run under no entry), and no name outside an anonymous namespace may be defined by two
# of its test files (the linker would keep one of two inline definitions for both).
function(merchora_test_group prefix)
  if(NOT MERCHORA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(program ${prefix}_tests)
  merchora_test_program(${program} "${ARG_SOURCES}" ${ARG_LIBS})
  set_target_properties(${program} PROPERTIES UNITY_BUILD ON
    UNITY_BUILD_BATCH_SIZE ${MERCHORA_UNITY_BATCH})
  # The compiler takes a file included from a batch for a header, and warns of every test whose
  # fixture lives in the file's anonymous namespace; each file is compiled once, in one batch.
  target_compile_options(${program} PRIVATE -Wno-subobject-linkage)
  get_property(all_suites GLOBAL PROPERTY "MERCHORA_SUITES:${program}")
  foreach(suite IN LISTS all_suites)
    if("${suite}A" IN_LIST all_suites)
      get_property(one GLOBAL PROPERTY "MERCHORA_SUITE:${program}:${suite}")
      get_property(two GLOBAL PROPERTY "MERCHORA_SUITE:${program}:${suite}A")
      message(FATAL_ERROR "Test suites ${suite} (${one}) and ${suite}A (${two}) would both run "
        "under the first file's entry: rename one")
    endif()
    list(APPEND all_suites "${suite}A")
  endforeach()
  list(JOIN all_suites "," all_suites)
  # ThreadSanitizer's programs run with the address space unrandomised, as .ci/run runs them.
  set(launcher)
  if(MERCHORA_TSAN)
    set(launcher "setarch,${CMAKE_HOST_SYSTEM_PROCESSOR},-R")
  endif()
  add_custom_command(TARGET ${program} POST_BUILD
    COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:${program}>" "-DSUITES=${all_suites}"
            "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:${program}>,,>" "-DNM=${CMAKE_NM}"
            "-DLAUNCHER=${launcher}"
            -P "${MERCHORA_ROOT}/cmake/TestGroupCheck.cmake"
    VERBATIM)
endfunction()

# Libraries found through pkg-config, as imported targets PkgConfig::<NAME>.
find_package(PkgConfig REQUIRED)
