# texforge_add_textures(<target> SOURCES <picture>...
#                       [OUTPUT_DIRECTORY <dir>] [FORMAT paa|pac] [SIZE <n>] [BEST]
#                       [TEXINFO <size table>])
#
# Converts source pictures (TGA, GIF, PNG, JPEG, PAC, PAA) into engine textures with
# texforge, one build step per texture: the step's inputs are the source, its
# entries of the size table and texforge itself, its output is the texture.
# Ninja and Make thus convert in parallel, convert again only what changed, and
# remove the textures on clean. (For a shared cache and remote execution, see
# the Bazel rules in texforge's bazel/ folder.)
#
#   OUTPUT_DIRECTORY  where the textures go (default: the current binary
#                     folder); a source's folder below the current source
#                     folder is kept below it.
#   FORMAT            paa or pac (texforge -format=); by default texforge's own
#                     choice: .tga, .png and .paa sources give .paa, others
#                     (.gif, .jpg, ...) .pac. EXTENSION is an older name of it.
#   SIZE              -size=<n>: the largest edge, halving the texture until it
#                     fits.
#   BEST              -best: PAC textures made from true-colour sources get
#                     the closest palette texforge can build, at some cost in
#                     time, instead of the classic one.
#   TEXINFO           a size table file (the TexInfo.bin format, any name). It
#                     takes effect only together with SIZE: a texture listed in
#                     it is limited to the smaller of its entry and SIZE (an
#                     entry of 0: never reduced), any other to the smaller of
#                     1024 and SIZE. Each step reads a table of just its own
#                     entries, split off by texforge::texinfo
#                     --extract-entries and rewritten only when they change,
#                     so a changed entry converts again only the textures it
#                     names.
#
# SOURCES is a CMake list: a source name cannot hold ";", the list separator.
#
# Every step names its size table to texforge (-texinfo=; an empty one without
# TEXINFO), so no machine-wide setting slips in as an undeclared input.
#
# What each step writes comes from texforge itself, asked at configure time
# with -plan: the destination names, and the frames of an animation
# (water.00.tga, water.01.tga, ...: converting one frame converts the run from
# it upwards until a frame is missing). A run becomes one step whose inputs are
# all its frames and whose outputs are all its textures; listing its first
# frame is enough. Configure again when frames are added or removed.
#
# The target gets the property TEXFORGE_TEXTURES: the list of textures it makes.

include_guard(GLOBAL)

# The conversions texforge plans for source with options (texforge -plan):
# out_sources and out_outputs, the sources read and the textures written.
function(_texforge_plan target source options out_sources out_outputs)
  get_target_property(texforge texforge::texforge LOCATION)
  execute_process(COMMAND "${texforge}" -plan ${options} "${source}"
                  OUTPUT_VARIABLE plan ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "texforge_add_textures(${target}): texforge cannot convert ${source}:\n${errors}")
  endif()
  string(REPLACE ";" "\\;" plan "${plan}")
  string(REPLACE "\n" ";" lines "${plan}")
  set(sources "")
  set(outputs "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      continue()
    endif()
    string(JSON action GET "${line}" action)
    if(action STREQUAL "convert" OR action STREQUAL "up to date")
      string(JSON planned_source GET "${line}" source)
      string(JSON planned_output GET "${line}" destination)
      list(APPEND sources "${planned_source}")
      list(APPEND outputs "${planned_output}")
    endif()
  endforeach()
  set(${out_sources} "${sources}" PARENT_SCOPE)
  set(${out_outputs} "${outputs}" PARENT_SCOPE)
endfunction()

function(texforge_add_textures target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "BEST" "OUTPUT_DIRECTORY;FORMAT;EXTENSION;SIZE;TEXINFO" "SOURCES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "texforge_add_textures: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "texforge_add_textures(${target}): no SOURCES")
  endif()
  if(NOT TARGET texforge::texforge)
    message(FATAL_ERROR "texforge_add_textures: no texforge::texforge program; use find_package(texforge)")
  endif()
  if(DEFINED arg_EXTENSION AND NOT DEFINED arg_FORMAT)
    set(arg_FORMAT "${arg_EXTENSION}")
  endif()
  if(DEFINED arg_FORMAT AND NOT arg_FORMAT MATCHES "^(paa|pac)$")
    message(FATAL_ERROR "texforge_add_textures(${target}): FORMAT must be paa or pac, not ${arg_FORMAT}")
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
  if(DEFINED arg_FORMAT)
    list(APPEND texforge_options "-format=${arg_FORMAT}")
  endif()

  set(output_dir "${CMAKE_CURRENT_BINARY_DIR}")
  if(DEFINED arg_OUTPUT_DIRECTORY)
    get_filename_component(output_dir "${arg_OUTPUT_DIRECTORY}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()

  set(tables "${CMAKE_CURRENT_BINARY_DIR}/${target}.texforge")
  if(DEFINED arg_TEXINFO)
    get_filename_component(texinfo "${arg_TEXINFO}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT TARGET texforge::texinfo)
      message(FATAL_ERROR "texforge_add_textures(${target}): TEXINFO needs the texforge::texinfo program, "
                          "which splits the table per texture; use find_package(texforge)")
    endif()
    if(NOT DEFINED arg_SIZE)
      message(WARNING "texforge_add_textures(${target}): a TEXINFO size table limits textures only together with SIZE")
    endif()
  else()
    # An empty table: texforge then limits by SIZE alone, whatever the machine
    # setting names. Written only when missing, so steps stay up to date.
    set(texinfo "${tables}/empty.bin")
    file(CONFIGURE OUTPUT "${texinfo}" CONTENT "")
  endif()

  # Each step: one texture, or one run of animation frames, as texforge plans
  # it. Sources in order, so that a run's first frame comes before the others.
  set(sources "")
  foreach(source IN LISTS arg_SOURCES)
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND sources "${source}")
  endforeach()
  list(SORT sources COMPARE NATURAL)
  set(textures "")
  set(planned "")
  foreach(source IN LISTS sources)
    if(source IN_LIST planned)
      continue() # a frame of a run planned already
    endif()
    get_filename_component(source_dir "${source}" DIRECTORY)
    file(RELATIVE_PATH relative_dir "${CMAKE_CURRENT_SOURCE_DIR}" "${source_dir}")
    if(relative_dir MATCHES "^\\.\\.")
      set(relative_dir "")
    endif()
    set(folder "${output_dir}/${relative_dir}")
    cmake_path(NORMAL_PATH folder)
    set(step_options ${texforge_options} "-out=${folder}")
    _texforge_plan("${target}" "${source}" "${step_options};-texinfo=${texinfo}" step_sources outputs)
    if(NOT outputs)
      message(FATAL_ERROR "texforge_add_textures(${target}): texforge plans no texture for ${source}")
    endif()
    list(APPEND planned ${step_sources})
    list(GET outputs 0 first_output)
    file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${first_output}")
    set(step_table "${texinfo}")
    if(DEFINED arg_TEXINFO)
      # The step's own entries: texinfo leaves the file as it is when they
      # have not changed, so the texture stays up to date.
      file(RELATIVE_PATH step_table "${output_dir}" "${first_output}")
      set(step_table "${tables}/${step_table}.bin")
      get_filename_component(step_table_dir "${step_table}" DIRECTORY)
      file(MAKE_DIRECTORY "${step_table_dir}")
      set(names "")
      foreach(output IN LISTS outputs)
        get_filename_component(name "${output}" NAME)
        list(APPEND names "${name}")
      endforeach()
      add_custom_command(OUTPUT "${step_table}"
        COMMAND "$<TARGET_FILE:texforge::texinfo>" --extract-entries "${texinfo}" ${names} -o "${step_table}"
        DEPENDS "${texinfo}" texforge::texinfo
        COMMENT "Size table entries of ${shown}"
        VERBATIM)
    endif()
    add_custom_command(OUTPUT ${outputs}
      # A texture that is at least as new as its source is skipped by texforge:
      # remove it, so that a new size table or converter gives a new texture.
      COMMAND "${CMAKE_COMMAND}" -E rm -f ${outputs}
      COMMAND "$<TARGET_FILE:texforge::texforge>" ${step_options} "-texinfo=${step_table}" "${source}"
      DEPENDS ${step_sources} "${step_table}" texforge::texforge
      COMMENT "Converting ${shown}"
      VERBATIM)
    list(APPEND textures ${outputs})
  endforeach()

  add_custom_target(${target} ALL DEPENDS ${textures})
  set_target_properties(${target} PROPERTIES TEXFORGE_TEXTURES "${textures}")
endfunction()
