# The Linux packages hold everything the build installs, under /usr for the
# Debian package and under one top folder for the .tar.gz.
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_FILE_NAME texforge-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A shlibs file and the ldconfig trigger for libOrvexMessage.so.1.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

# The manual pages and /usr/share/doc/texforge (README, copyright, changelog),
# compressed as Debian keeps them; the .tar.gz holds the same under its folder.
find_program(TEXFORGE_GZIP gzip REQUIRED)
set(doc_files "")
foreach(page texforge.1 texinfo.1)
  configure_file(man/${page}.in ${CMAKE_CURRENT_BINARY_DIR}/man/${page} @ONLY)
  list(APPEND doc_files ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_BINARY_DIR}/doc/README.md COPYONLY)
configure_file(changelog ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog COPYONLY)
list(APPEND doc_files ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz)
foreach(compressed IN LISTS doc_files)
  string(REGEX REPLACE "\\.gz$" "" plain "${compressed}")
  # -n: no name or time stamp inside, so the same text gives the same bytes.
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${TEXFORGE_GZIP} -9nkf ${plain}
    DEPENDS ${plain}
    VERBATIM)
endforeach()
add_custom_target(texforge_docs ALL DEPENDS ${doc_files})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/texforge.1.gz ${CMAKE_CURRENT_BINARY_DIR}/man/texinfo.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/README.md ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
