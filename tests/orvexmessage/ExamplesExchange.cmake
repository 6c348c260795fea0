# An example server and client of OrvexMessage, started together (one
# execute_process runs its commands at the same time) under the build's
# emulator: both must end with status 0, every message having gone both ways
# through the shared library.
#   cmake -D EMULATOR=<program> -D SERVER=<exe> -D CLIENT=<exe> -D COUNT=<n> -P ExamplesExchange.cmake
execute_process(
  COMMAND ${EMULATOR} "${SERVER}"
  COMMAND ${EMULATOR} "${CLIENT}" ${COUNT}
  RESULTS_VARIABLE statuses
  TIMEOUT 120)
# The commands form a pipe: the server's output goes to the client, which does
# not read it. The server writes it as it ends, after the client has had its
# last answer; when the client has ended by then, a POSIX server ends by
# SIGPIPE instead, with every message exchanged.
if(NOT statuses MATCHES "^(0|SIGPIPE);0$")
  message(FATAL_ERROR "server and client ended with ${statuses}")
endif()
message(STATUS "server and client exchanged ${COUNT} messages")
