# Builds a small project with texforge_add_textures and compares each texture
# with what texforge makes of the same folder on the command line: names with
# two dots that are no frame numbers are ordinary textures, a run of frames
# listed by its first frame is converted whole, and FORMAT chooses PAC.
#
#   cmake -D TEXFORGE=<texforge> -D MODULE=<TexforgeTextures.cmake> -D SAMPLE=<picture.tga>
#         -D WORK=<folder> -D GENERATOR=<generator> -P TexturesModuleTest.cmake

set(names a.blend.tga diamond.white.tga water.00.tga water.01.tga)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/src" "${WORK}/cli")
foreach(name IN LISTS names)
  file(COPY_FILE "${SAMPLE}" "${WORK}/src/${name}")
  file(COPY_FILE "${SAMPLE}" "${WORK}/cli/${name}")
endforeach()
file(WRITE "${WORK}/src/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(textures NONE)
add_executable(texforge::texforge IMPORTED)
set_target_properties(texforge::texforge PROPERTIES IMPORTED_LOCATION \"${TEXFORGE}\")
include(\"${MODULE}\")
texforge_add_textures(paa SOURCES a.blend.tga diamond.white.tga water.00.tga OUTPUT_DIRECTORY \${CMAKE_BINARY_DIR}/paa)
texforge_add_textures(pac SOURCES water.00.tga FORMAT pac OUTPUT_DIRECTORY \${CMAKE_BINARY_DIR}/pac)
")

function(run what)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}")
  endif()
endfunction()

run("configure" "${CMAKE_COMMAND}" -S src -B build -G "${GENERATOR}")
run("build" "${CMAKE_COMMAND}" --build build)
run("texforge cli" "${CMAKE_COMMAND}" -E env TEXFORGE_REGISTRY=/dev/null "${TEXFORGE}" cli)
run("texforge -format=pac" "${CMAKE_COMMAND}" -E env TEXFORGE_REGISTRY=/dev/null "${TEXFORGE}" -format=pac -out=cli-pac
    cli/water.00.tga)

foreach(pair IN ITEMS "paa/a.blend.paa;cli/a.blend.paa" "paa/diamond.white.paa;cli/diamond.white.paa"
                      "paa/water.00.paa;cli/water.00.paa" "paa/water.01.paa;cli/water.01.paa"
                      "pac/water.00.pac;cli-pac/water.00.pac" "pac/water.01.pac;cli-pac/water.01.pac")
  list(GET pair 0 built)
  list(GET pair 1 converted)
  if(NOT EXISTS "${WORK}/build/${built}")
    message(FATAL_ERROR "the build made no ${built}")
  endif()
  file(SHA256 "${WORK}/build/${built}" built_hash)
  file(SHA256 "${WORK}/${converted}" converted_hash)
  if(NOT built_hash STREQUAL converted_hash)
    message(FATAL_ERROR "${built} differs from the command line's ${converted}")
  endif()
endforeach()
