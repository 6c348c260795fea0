# Prepares the fuzz runs' folders (CTest runs it as the fixture of the fuzz
# tests): WORK/seeds/<target> holds the seeds of each target, from its
# fuzz/corpus folder, the project's samples and fixtures, and textures that
# texforge writes from them; WORK/corpus/<target> is an empty folder for what
# the run finds.
#   cmake -D SOURCE=<project folder> -D WORK=<folder> -D TEXFORGE=<texforge> -P FuzzSeeds.cmake
set(targets tga gif png jpeg pac paa texinfo registry lzss rle lzss_roundtrip rle_roundtrip inspector)
file(REMOVE_RECURSE "${WORK}/seeds" "${WORK}/corpus")
foreach(target IN LISTS targets)
  file(MAKE_DIRECTORY "${WORK}/seeds/${target}" "${WORK}/corpus/${target}")
endforeach()

# seeds(<target> <glob>...): copies the files matching the globs (relative to
# SOURCE) into the target's seeds.
function(seeds target)
  file(GLOB files LIST_DIRECTORIES false ${ARGN})
  file(COPY ${files} DESTINATION "${WORK}/seeds/${target}")
endfunction()

cmake_path(SET fixtures "${SOURCE}/tests/fixtures")
foreach(target tga pac paa lzss rle texinfo registry)
  seeds(${target} "${SOURCE}/fuzz/corpus/${target}/*")
endforeach()
# Any bytes are plain data to pack: texture levels and pictures make good seeds.
seeds(lzss_roundtrip "${SOURCE}/fuzz/corpus/lzss/*" "${SOURCE}/fuzz/corpus/rle/*" "${SOURCE}/samples/checker.tga")
seeds(rle_roundtrip "${SOURCE}/fuzz/corpus/rle/*" "${SOURCE}/fuzz/corpus/pac/*")
seeds(tga "${SOURCE}/samples/checker.tga" "${fixtures}/tga/*.tga")
seeds(gif "${fixtures}/gif/*.gif")
seeds(png "${fixtures}/png/*.png" "${fixtures}/png/hostile/*.png")
seeds(jpeg "${fixtures}/jpeg/*.jpg" "${fixtures}/jpeg/hostile/*.jpg")
seeds(pac "${fixtures}/palette/golden64.pac")

# Textures as the converter writes them, with no machine setting.
foreach(conversion "tga/checker.tga;pac/checker.pac" "tga/checker.tga;paa/checker.paa" "gif/palette256.gif;paa/grey.paa")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env TEXFORGE_REGISTRY=/dev/null "${TEXFORGE}" ${conversion}
    WORKING_DIRECTORY "${WORK}/seeds" OUTPUT_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "texforge ${conversion} failed: ${status}")
  endif()
endforeach()

# The inspector reads every format: all the picture and texture seeds.
foreach(target tga gif png jpeg pac paa)
  seeds(inspector "${WORK}/seeds/${target}/*")
endforeach()
