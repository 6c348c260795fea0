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
