# texforge_add_textures(<target> SOURCES <picture>...
#                       [OUTPUT_DIRECTORY <dir>] [EXTENSION paa|pac] [SIZE <n>] [BEST]
#                       [TEXINFO <path>/TexInfo.bin])
#
# Converts source pictures (TGA, GIF, PNG, JPEG, PAC, PAA) into engine textures with
# texforge, one build step per texture: the step's inputs are the source, the
# size table and texforge itself, its output is the texture. Ninja and Make thus
# convert in parallel, convert again only what changed, and remove the textures
# on clean; a remote-execution backend can ship each step on its own.
#
#   OUTPUT_DIRECTORY  where the textures go (default: the current binary
#                     folder); a source's folder below the current source
#                     folder is kept below it.
#   EXTENSION         paa or pac; by default texforge's own choice: .tga, .png
#                     and .paa sources give .paa, others (.gif, .jpg, ...) .pac.
#   SIZE              -size=<n>: the largest edge, halving the texture until it
#                     fits.
#   BEST              -best: PAC textures made from true-colour sources get
#                     the closest palette texforge can build, at some cost in
#                     time, instead of the classic one.
#   TEXINFO           a size table file, which must be named TexInfo.bin. It
#                     takes effect only together with SIZE: a texture listed in
#                     it is limited to the smaller of its entry and SIZE (an
#                     entry of 0: never reduced), any other to the smaller of
#                     1024 and SIZE. Its folder may be at most 255
#                     characters long: texforge reads no longer setting, and
#                     the module warns at configure time when it is longer.
#
# SOURCES is a CMake list: a source name cannot hold ";", the list separator.
#
# The machine setting texforge reads on Linux comes from a registry export file
# the module writes for each target, so that no machine-wide setting slips in
# as an undeclared input. (On Windows texforge reads the registry itself.)
#
# A file name with a number between its first two dots is an animation frame
# to texforge (water.00.tga, water.01.tga, ...): converting one frame converts
# the run from it upwards. Other names with two dots (diamond.white.tga) are
# ordinary.
# List every frame of a run, with no gaps; the run becomes one step whose
# outputs are all its textures.
#
# The target gets the property TEXFORGE_TEXTURES: the list of textures it makes.

include_guard(GLOBAL)

# Writes the registry export that names the TexInfo.bin folder (or nothing),
# rewriting it only when its content changes so that steps stay up to date.
function(_texforge_registry_file path texinfo)
  set(content "Windows Registry Editor Version 5.00\n")
  if(texinfo)
    get_filename_component(folder "${texinfo}" DIRECTORY)
    string(REPLACE "\\" "\\\\" folder "${folder}")
    string(REPLACE "\"" "\\\"" folder "${folder}")
    string(APPEND content "\n[HKEY_LOCAL_MACHINE\\Software\\Tovin\\Quillon]\n\"Final Txt Source\"=\"${folder}\"\n")
  endif()
  file(CONFIGURE OUTPUT "${path}" CONTENT "${content}" @ONLY)
endfunction()

# Splits an animation frame name (prefix.NN.rest) into out_prefix, out_number
# and out_rest; out_number is empty for an ordinary name. As for texforge,
# only decimal digits between the first two dots make a frame number:
# diamond.white.tga and ceil1_22a.blend.tga are ordinary names.
function(_texforge_frame name out_prefix out_number out_rest)
  set(number "")
  if(name MATCHES "^([^.]*)\\.([0-9]+)(\\..*)$")
    set(${out_prefix} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    set(number "${CMAKE_MATCH_2}")
    set(${out_rest} "${CMAKE_MATCH_3}" PARENT_SCOPE)
    # texforge names frames with at least two digits: water.00 to water.99,
    # then water.100. A one-digit number is a frame only when the two-digit
    # name exists beside it, which the build cannot foresee.
    if(NOT number MATCHES "^([0-9][0-9]|[1-9][0-9][0-9]+)$")
      message(FATAL_ERROR "texforge_add_textures: texforge reads the name ${name} as an animation frame "
                          "(name.NN.ext, NN of two digits or more) when the two-digit name exists; rename it to "
                          "one dot or to a frame number of two digits.")
    endif()
  endif()
  set(${out_number} "${number}" PARENT_SCOPE)
endfunction()

function(texforge_add_textures target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "BEST" "OUTPUT_DIRECTORY;EXTENSION;SIZE;TEXINFO" "SOURCES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "texforge_add_textures: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "texforge_add_textures(${target}): no SOURCES")
  endif()
  if(NOT TARGET texforge::texforge)
    message(FATAL_ERROR "texforge_add_textures: no texforge::texforge program; use find_package(texforge)")
  endif()
  if(DEFINED arg_EXTENSION AND NOT arg_EXTENSION MATCHES "^(paa|pac)$")
    message(FATAL_ERROR "texforge_add_textures(${target}): EXTENSION must be paa or pac, not ${arg_EXTENSION}")
  endif()
  set(texforge_options "")
  if(DEFINED arg_SIZE)
    if(NOT arg_SIZE MATCHES "^[1-9][0-9]*$")
      message(FATAL_ERROR "texforge_add_textures(${target}): SIZE must be a positive number, not ${arg_SIZE}")
    endif()
    set(texforge_options "-size=${arg_SIZE}")
  endif()
  if(arg_BEST)
    list(APPEND texforge_options -best)
  endif()

  set(output_dir "${CMAKE_CURRENT_BINARY_DIR}")
  if(DEFINED arg_OUTPUT_DIRECTORY)
    get_filename_component(output_dir "${arg_OUTPUT_DIRECTORY}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()

  set(texinfo "")
  if(DEFINED arg_TEXINFO)
    get_filename_component(texinfo "${arg_TEXINFO}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(texinfo_name "${texinfo}" NAME)
    if(NOT texinfo_name STREQUAL "TexInfo.bin")
      message(FATAL_ERROR "texforge_add_textures(${target}): texforge reads the size table as TexInfo.bin "
                          "in the folder the setting names; TEXINFO ${texinfo} has another name")
    endif()
    if(NOT DEFINED arg_SIZE)
      message(WARNING "texforge_add_textures(${target}): a TEXINFO size table limits textures only together with SIZE")
    endif()
    get_filename_component(texinfo_folder "${texinfo}" DIRECTORY)
    string(LENGTH "${texinfo_folder}" texinfo_folder_length)
    if(texinfo_folder_length GREATER 255)
      message(WARNING "texforge_add_textures(${target}): the TEXINFO folder ${texinfo_folder} is "
                      "${texinfo_folder_length} characters long; texforge reads a folder setting of at most 255 "
                      "characters and converts without the size table otherwise")
    endif()
  endif()
  set(registry "${CMAKE_CURRENT_BINARY_DIR}/${target}.texforge.reg")
  _texforge_registry_file("${registry}" "${texinfo}")

  # Each step: one texture, or one run of animation frames.
  set(steps "")
  foreach(source IN LISTS arg_SOURCES)
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(source_dir "${source}" DIRECTORY)
    get_filename_component(name "${source}" NAME)
    file(RELATIVE_PATH relative_dir "${CMAKE_CURRENT_SOURCE_DIR}" "${source_dir}")
    if(relative_dir MATCHES "^\\.\\.")
      set(relative_dir "")
    endif()
    set(extension "${arg_EXTENSION}")
    if(NOT extension)
      string(TOLOWER "${name}" lower_name)
      if(lower_name MATCHES "\\.(tga|png|paa)$")
        set(extension paa)
      else()
        set(extension pac)
      endif()
    endif()
    # The destination keeps the name and changes its last extension.
    string(REGEX REPLACE "\\.[^.]*$" "" output_name "${name}")
    string(APPEND output_name ".${extension}")
    set(output "${output_dir}/${relative_dir}/${output_name}")
    cmake_path(NORMAL_PATH output)

    _texforge_frame("${name}" prefix number rest)
    if(number STREQUAL "")
      set(step "${output}")
    else()
      # Frames of one run share a step, named after the run.
      set(step "${source_dir}/${prefix}.NN${rest}")
    endif()
    string(MD5 id "${step}")
    if(NOT id IN_LIST steps)
      list(APPEND steps ${id})
      set(step_${id}_numbers "")
      set(step_${id}_sources "")
      set(step_${id}_outputs "")
    endif()
    list(APPEND step_${id}_numbers "${number}")
    list(APPEND step_${id}_sources "${source}")
    list(APPEND step_${id}_outputs "${output}")
  endforeach()

  set(textures "")
  foreach(id IN LISTS steps)
    set(sources ${step_${id}_sources})
    set(outputs ${step_${id}_outputs})
    list(GET sources 0 first_source)
    list(GET outputs 0 first_output)
    list(LENGTH sources count)
    if(count GREATER 1)
      # texforge converts a run from the frame it is given up to the first
      # missing one: the listed frames must follow each other.
      set(numbers ${step_${id}_numbers})
      list(SORT numbers COMPARE NATURAL)
      list(GET numbers 0 first)
      foreach(number IN LISTS numbers)
        if(NOT number EQUAL first)
          message(FATAL_ERROR "texforge_add_textures(${target}): the frames of ${first_source} must follow "
                              "each other with no gaps or repeats (frame ${first} expected, ${number} listed)")
        endif()
        math(EXPR first "${first} + 1")
      endforeach()
      list(GET numbers 0 first)
      list(FIND step_${id}_numbers "${first}" index)
      list(GET sources ${index} first_source)
      list(GET outputs ${index} first_output)
    endif()
    get_filename_component(folder "${first_output}" DIRECTORY)
    file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${first_output}")
    add_custom_command(OUTPUT ${outputs}
      # A texture that is at least as new as its source is skipped by texforge:
      # remove it, so that a new size table or converter gives a new texture.
      COMMAND "${CMAKE_COMMAND}" -E rm -f ${outputs}
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
      COMMAND "${CMAKE_COMMAND}" -E env "TEXFORGE_REGISTRY=${registry}"
              "$<TARGET_FILE:texforge::texforge>" ${texforge_options} "${first_source}" "${first_output}"
      DEPENDS ${sources} ${texinfo} "${registry}" texforge::texforge
      COMMENT "Converting ${shown}"
      VERBATIM)
    list(APPEND textures ${outputs})
  endforeach()

  add_custom_target(${target} ALL DEPENDS ${textures})
  set_target_properties(${target} PROPERTIES TEXFORGE_TEXTURES "${textures}")
endfunction()
