# The example server and client of OrvexMessage, started together (one
# execute_process runs its commands at the same time) under the build's
# emulator: both must end with status 0, every message having gone both ways
# through the shared library.
#   cmake -D EMULATOR=<program> -D SERVER=<exe> -D CLIENT=<exe> -D COUNT=<n> -P ExamplesExchange.cmake
execute_process(
  COMMAND ${EMULATOR} "${SERVER}"
  COMMAND ${EMULATOR} "${CLIENT}" ${COUNT}
  RESULTS_VARIABLE statuses
  TIMEOUT 120)
if(NOT statuses STREQUAL "0;0")
  message(FATAL_ERROR "server and client ended with ${statuses}")
endif()
message(STATUS "server and client exchanged ${COUNT} messages")
