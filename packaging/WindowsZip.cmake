# The Windows zip: only what the component windows_zip installs, flat in one
# folder named like the zip.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TEXFORGE_ZIP_PLATFORM win64)
  set(TEXFORGE_LIB_MACHINE x64)
else()
  set(TEXFORGE_ZIP_PLATFORM win32)
  set(TEXFORGE_LIB_MACHINE x86)
endif()
set(zip windows_zip)

install(TARGETS texforge texinfo OrvexMessage
  RUNTIME DESTINATION . COMPONENT ${zip}
  ARCHIVE DESTINATION . COMPONENT ${zip})
install(FILES ${PROJECT_SOURCE_DIR}/orvexmessage/include/OrvexMessage.h DESTINATION . COMPONENT ${zip})
install(FILES
  ${PROJECT_SOURCE_DIR}/examples/CMakeLists.txt
  ${PROJECT_SOURCE_DIR}/examples/ExampleClient.c
  ${PROJECT_SOURCE_DIR}/examples/ExampleClient.cpp
  ${PROJECT_SOURCE_DIR}/examples/ExampleMessages.h
  ${PROJECT_SOURCE_DIR}/examples/ExampleServer.c
  ${PROJECT_SOURCE_DIR}/examples/ExampleServer.cpp
  DESTINATION examples COMPONENT ${zip})

# The .def file comes from the built DLL's export table, so it always lists
# exactly what the DLL exports.
set(def_file ${CMAKE_CURRENT_BINARY_DIR}/OrvexMessage.def)
add_custom_command(OUTPUT ${def_file}
  COMMAND ${CMAKE_COMMAND} -D OBJDUMP=${CMAKE_OBJDUMP} -D LIBRARY=$<TARGET_FILE:OrvexMessage>
          -D MACHINE=${TEXFORGE_LIB_MACHINE} -D OUTPUT=${def_file} -P ${CMAKE_CURRENT_SOURCE_DIR}/WriteDefFile.cmake
  DEPENDS OrvexMessage ${CMAKE_CURRENT_SOURCE_DIR}/WriteDefFile.cmake
  COMMENT "Listing the plain exports of OrvexMessage.dll in OrvexMessage.def"
  VERBATIM)
add_custom_target(orvexmessage_def ALL DEPENDS ${def_file})
install(FILES ${def_file} DESTINATION . COMPONENT ${zip})

configure_file(README-windows.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION . COMPONENT ${zip})

set(CPACK_GENERATOR ZIP)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${zip})
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PACKAGE_FILE_NAME texforge-${PROJECT_VERSION}-${TEXFORGE_ZIP_PLATFORM})
set(CPACK_ARCHIVE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
