# Warnings and floating-point settings shared by every target of the project.
# The palette, dither and grey conversions must give the same bits on every
# compiler and platform: no fused multiply-add, and no x87 excess precision.
add_library(project_options INTERFACE)
target_compile_options(project_options INTERFACE
  -Wall -Wextra -Wpedantic
  -ffp-contract=off)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$")
  target_compile_options(project_options INTERFACE -msse2 -mfpmath=sse)
endif()
if(TEXFORGE_SANITIZE)
  target_compile_options(project_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()
if(WIN32)
  # Ship binaries that run on a bare Windows: no separate C++ runtime DLLs.
  target_link_options(project_options INTERFACE -static -static-libgcc -static-libstdc++)
endif()
