# Runs PROBE with the sanitizer options of a checkout at CHECKOUT (a path with a blank and a
# ':'), after placing SOURCE's suppression files there. Fails when the probe fails or a
# sanitizer complains about its options.
file(MAKE_DIRECTORY "${CHECKOUT}/scripts")
file(COPY "${SOURCE}/scripts/lsan.supp" "${SOURCE}/scripts/tsan.supp" DESTINATION "${CHECKOUT}/scripts")
execute_process(COMMAND "${PROBE}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR err MATCHES "ERROR|WARNING|failed")
  message(FATAL_ERROR "the probe ended with ${rc} under ASAN_OPTIONS=$ENV{ASAN_OPTIONS} "
                      "LSAN_OPTIONS=$ENV{LSAN_OPTIONS} TSAN_OPTIONS=$ENV{TSAN_OPTIONS}:\n${out}${err}")
endif()
