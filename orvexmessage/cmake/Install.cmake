# Installs the library, its header, a CMake package (find_package(OrvexMessage)
# gives OrvexMessage::OrvexMessage) and a pkg-config file (OrvexMessage.pc and
# orvexmessage.pc).
include(CMakePackageConfigHelpers)

set(orvex_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/OrvexMessage)

install(TARGETS OrvexMessage EXPORT OrvexMessageTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/include/OrvexMessage.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT OrvexMessageTargets NAMESPACE OrvexMessage:: DESTINATION ${orvex_cmake_dir})

configure_package_config_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/OrvexMessageConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/OrvexMessageConfig.cmake
  INSTALL_DESTINATION ${orvex_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/OrvexMessageConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/OrvexMessageConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/OrvexMessageConfigVersion.cmake
  DESTINATION ${orvex_cmake_dir})

# pkg-config looks a package up by its file name, letter case and all: the
# file goes in under the library's own name and in lower case.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/orvexmessage.pc.in
  ${CMAKE_CURRENT_BINARY_DIR}/orvexmessage.pc @ONLY)
foreach(name OrvexMessage orvexmessage)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/orvexmessage.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    RENAME ${name}.pc)
endforeach()
