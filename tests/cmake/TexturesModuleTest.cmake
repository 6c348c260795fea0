# Builds a small project with texforge_add_textures and compares each texture
# with what texforge makes of the same folder on the command line: names with
# two dots that are no frame numbers are ordinary textures, a run of frames
# listed by its first frame is converted whole, and FORMAT chooses PAC. With a
# size table, a changed entry converts again only the textures it names, in
# either direction, and a change to other entries converts nothing.
#
#   cmake -D TEXFORGE=<texforge> -D TEXINFO_PROGRAM=<texinfo> -D MODULE=<TexforgeTextures.cmake>
#         -D SAMPLE=<picture.tga> -D WORK=<folder> -D GENERATOR=<generator> -P TexturesModuleTest.cmake

set(names a.blend.tga diamond.white.tga water.00.tga water.01.tga)
set(limited l1.tga l2.tga l3.tga)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/src" "${WORK}/cli" "${WORK}/cli-limited")
foreach(name IN LISTS names limited)
  file(COPY_FILE "${SAMPLE}" "${WORK}/src/${name}")
  file(COPY_FILE "${SAMPLE}" "${WORK}/cli/${name}")
endforeach()

# Writes TexInfo.bin records (<name>=<largest edge>): a 32-byte name, two
# unused bytes, the edge as a 16-bit little-endian number, four unused bytes.
# CMake writes no zero bytes of its own, so printf writes the escapes.
function(write_table path)
  set(bytes "")
  foreach(entry IN LISTS ARGN)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 edge)
    string(LENGTH "${name}" length)
    math(EXPR padding "32 - ${length} + 2")
    string(REPEAT "\\000" ${padding} zeros)
    math(EXPR low "${edge} % 256")
    math(EXPR high "${edge} / 256")
    # printf takes octal escapes: three digits each.
    foreach(byte IN ITEMS low high)
      math(EXPR digit2 "${${byte}} / 64")
      math(EXPR digit1 "${${byte}} / 8 % 8")
      math(EXPR digit0 "${${byte}} % 8")
      set(${byte} "\\${digit2}${digit1}${digit0}")
    endforeach()
    string(APPEND bytes "${name}${zeros}${low}${high}\\000\\000\\000\\000")
  endforeach()
  execute_process(COMMAND printf "${bytes}" OUTPUT_FILE "${path}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot write ${path}")
  endif()
endfunction()
write_table("${WORK}/src/TexInfo.bin" "l1.paa=16" "l2.paa=8")

file(WRITE "${WORK}/src/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(textures NONE)
add_executable(texforge::texforge IMPORTED)
set_target_properties(texforge::texforge PROPERTIES IMPORTED_LOCATION \"${TEXFORGE}\")
add_executable(texforge::texinfo IMPORTED)
set_target_properties(texforge::texinfo PROPERTIES IMPORTED_LOCATION \"${TEXINFO_PROGRAM}\")
include(\"${MODULE}\")
texforge_add_textures(paa SOURCES a.blend.tga diamond.white.tga water.00.tga OUTPUT_DIRECTORY \${CMAKE_BINARY_DIR}/paa)
texforge_add_textures(pac SOURCES water.00.tga FORMAT pac OUTPUT_DIRECTORY \${CMAKE_BINARY_DIR}/pac)
texforge_add_textures(limited SOURCES ${limited} SIZE 32 TEXINFO TexInfo.bin
                      OUTPUT_DIRECTORY \${CMAKE_BINARY_DIR}/limited)
")

function(run what)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

function(expect_same built converted)
  if(NOT EXISTS "${WORK}/build/${built}")
    message(FATAL_ERROR "the build made no ${built}")
  endif()
  file(SHA256 "${WORK}/build/${built}" built_hash)
  file(SHA256 "${WORK}/${converted}" converted_hash)
  if(NOT built_hash STREQUAL converted_hash)
    message(FATAL_ERROR "${built} differs from the command line's ${converted}")
  endif()
endfunction()

# Builds again and checks that exactly the limited textures named convert.
function(expect_converted what)
  run("build (${what})" "${CMAKE_COMMAND}" --build build)
  string(REGEX MATCHALL "Converting [^\r\n]*" converted "${output}")
  list(SORT converted)
  set(expected "")
  foreach(name IN LISTS ARGN)
    list(APPEND expected "Converting limited/${name}")
  endforeach()
  if(NOT converted STREQUAL expected)
    message(FATAL_ERROR "${what}: the build converted [${converted}], not [${expected}]:\n${output}")
  endif()
endfunction()

# The command line's conversion of the limited textures with the table as it
# stands, into cli-limited.
function(convert_limited)
  run("texforge -texinfo=" "${TEXFORGE}" -force -size=32 -texinfo=src/TexInfo.bin -out=cli-limited cli/l1.tga)
  run("texforge -texinfo=" "${TEXFORGE}" -force -size=32 -texinfo=src/TexInfo.bin -out=cli-limited cli/l2.tga)
  run("texforge -texinfo=" "${TEXFORGE}" -force -size=32 -texinfo=src/TexInfo.bin -out=cli-limited cli/l3.tga)
endfunction()

run("configure" "${CMAKE_COMMAND}" -S src -B build -G "${GENERATOR}")
run("build" "${CMAKE_COMMAND}" --build build)
run("texforge cli" "${CMAKE_COMMAND}" -E env TEXFORGE_REGISTRY=/dev/null "${TEXFORGE}" cli)
run("texforge -format=pac" "${CMAKE_COMMAND}" -E env TEXFORGE_REGISTRY=/dev/null "${TEXFORGE}" -format=pac -out=cli-pac
    cli/water.00.tga)

foreach(pair IN ITEMS "paa/a.blend.paa;cli/a.blend.paa" "paa/diamond.white.paa;cli/diamond.white.paa"
                      "paa/water.00.paa;cli/water.00.paa" "paa/water.01.paa;cli/water.01.paa"
                      "pac/water.00.pac;cli-pac/water.00.pac" "pac/water.01.pac;cli-pac/water.01.pac")
  expect_same(${pair})
endforeach()

convert_limited()
foreach(name IN ITEMS l1.paa l2.paa l3.paa)
  expect_same("limited/${name}" "cli-limited/${name}")
endforeach()

expect_converted("nothing changed")
write_table("${WORK}/src/TexInfo.bin" "l1.paa=16" "l2.paa=4")
expect_converted("one entry changed" l2.paa)
convert_limited()
expect_same("limited/l2.paa" "cli-limited/l2.paa")
write_table("${WORK}/src/TexInfo.bin" "l1.paa=16" "l2.paa=8")
expect_converted("the entry changed back" l2.paa)
write_table("${WORK}/src/TexInfo.bin" "l1.paa=16" "l2.paa=8" "other.paa=2")
expect_converted("an entry of no texture added")
write_table("${WORK}/src/TexInfo.bin" "l1.paa=16" "l2.paa=8" "l3.paa=2")
expect_converted("an entry of a texture added" l3.paa)
