# Warnings and floating-point settings shared by every target of the project.
# The palette, dither and grey conversions must give the same bits on every
# compiler and platform: no fused multiply-add, and no x87 excess precision.
add_library(project_options INTERFACE)
target_compile_options(project_options INTERFACE
  -Wall -Wextra -Wpedantic
  -ffp-contract=off)
if(TEXFORGE_WERROR)
  # The Windows builds are checked this way: a warning there fails the build.
  target_compile_options(project_options INTERFACE -Werror)
endif()
if(UNIX)
  # 64-bit file sizes, offsets and inode numbers in 32-bit builds too: without
  # them readdir and stat fail with EOVERFLOW on today's file systems. 64-bit
  # times as well, so that file times after 2038 compare as they are.
  target_compile_definitions(project_options INTERFACE _FILE_OFFSET_BITS=64 _TIME_BITS=64)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$")
  target_compile_options(project_options INTERFACE -msse2 -mfpmath=sse)
endif()
if(TEXFORGE_PORTABLE)
  # The plain C++ paths that other processors take, built here so that tests
  # prove they give the same bytes as the x86 ones.
  target_compile_definitions(project_options INTERFACE TEXFORGE_PORTABLE)
endif()
if(TEXFORGE_SANITIZE)
  set(sanitizers address,undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Out-of-range float to integer conversions; GCC's UBSan does not catch them.
    string(APPEND sanitizers ",float-cast-overflow")
  endif()
  target_compile_options(project_options INTERFACE
    -fsanitize=${sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=${sanitizers})
endif()
if(TEXFORGE_SANITIZE_THREADS)
  target_compile_options(project_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=thread)
endif()
if(WIN32)
  # Ship binaries that run on a bare Windows: no separate C++ runtime DLLs.
  target_link_options(project_options INTERFACE -static -static-libgcc -static-libstdc++)
endif()
