# 32-bit Linux build of the whole project, with the floating-point settings of
# the 32-bit Windows deliverable (CompilerFlags.cmake adds them for i686). Its
# tests run natively where the kernel starts 32-bit programs; the
# linux-i686-qemu preset runs them under Debian's qemu-user where it does not
# (CMAKE_CROSSCOMPILING_EMULATOR).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# The 32-bit image codecs (Debian's i386 packages), found by pkg-config.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# Debian ships GoogleTest built for the host only; build it from its sources.
set(TEXFORGE_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "")
