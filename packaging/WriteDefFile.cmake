# Writes the module-definition file of a DLL from its export table, for
# Microsoft's "lib /def" to make an import library from. Only the plain C
# exports are listed: C++ members exported by a MinGW DLL carry GCC's
# decoration, which Microsoft's tools cannot call.
#
#   cmake -D OBJDUMP=<objdump> -D LIBRARY=<dll> -D MACHINE=<x86|x64> -D OUTPUT=<def> -P WriteDefFile.cmake
foreach(variable OBJDUMP LIBRARY MACHINE OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "WriteDefFile.cmake: ${variable} is not set")
  endif()
endforeach()

execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}"
  OUTPUT_VARIABLE dump RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "WriteDefFile.cmake: ${OBJDUMP} -p ${LIBRARY} failed: ${errors}")
endif()

# The export names follow "[Ordinal/Name Pointer] Table", one "[  n] Name" a
# line, up to the next empty line.
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" start)
if(start LESS 0)
  message(FATAL_ERROR "WriteDefFile.cmake: ${LIBRARY} has no export table")
endif()
string(SUBSTRING "${dump}" ${start} -1 table)
string(FIND "${table}" "\n\n" end)
string(SUBSTRING "${table}" 0 ${end} table)
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\r\n]+" entries "${table}")
set(names "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${entry}")
  if(NOT name MATCHES "^_Z")
    list(APPEND names "${name}")
  endif()
endforeach()
if(NOT names)
  message(FATAL_ERROR "WriteDefFile.cmake: ${LIBRARY} exports no plain C names")
endif()
list(SORT names)

get_filename_component(dll "${LIBRARY}" NAME)
get_filename_component(stem "${LIBRARY}" NAME_WE)
set(text "; The plain C exports of ${dll}. Make an import library for Microsoft's tools with\n")
string(APPEND text ";   lib /def:${stem}.def /machine:${MACHINE} /out:${stem}.lib\n")
string(APPEND text "LIBRARY ${dll}\nEXPORTS\n")
foreach(name IN LISTS names)
  string(APPEND text "    ${name}\n")
endforeach()
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${text}" @ONLY NEWLINE_STYLE CRLF)
