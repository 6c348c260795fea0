# texforge_check_layer(<library>): builds a small program that links every
# object of <library> (not only the ones something asks for) with nothing but
# the libraries <library> itself links to. A call from the layer into a layer
# above it is then an undefined reference, and the build fails.
set(TEXFORGE_LAYER_CHECK_MAIN ${CMAKE_CURRENT_LIST_DIR}/LayerCheckMain.cpp)

function(texforge_check_layer library)
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  add_executable(${library}_layer_check ${TEXFORGE_LAYER_CHECK_MAIN})
  target_link_libraries(${library}_layer_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
endfunction()

# texforge_check_includes(<library> <folder>...): fails the configuration when
# a source or header in the folder of <library> (its own folder and those
# below it) includes a texforge header from any folder but the ones named, so
# that a layer reaching up is found even where it calls nothing.
function(texforge_check_includes library)
  set(allowed ${ARGN})
  file(GLOB_RECURSE files "${CMAKE_CURRENT_SOURCE_DIR}/*.h" "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(wrong "")
  foreach(file IN LISTS files)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" folder "${line}")
      if(NOT folder IN_LIST allowed)
        file(RELATIVE_PATH shown "${PROJECT_SOURCE_DIR}" "${file}")
        string(APPEND wrong "\n  ${shown}: ${line}")
      endif()
    endforeach()
  endforeach()
  if(wrong)
    list(JOIN allowed "/, " shownAllowed)
    message(FATAL_ERROR "${library} may include only ${shownAllowed}/ headers:${wrong}")
  endif()
endfunction()
