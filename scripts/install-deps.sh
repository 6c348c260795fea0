#!/usr/bin/env bash
# Installs what texforge and OrvexMessage need to build and test, from Debian's
# archive only. Run as root on Debian 12.
set -euo pipefail
what="${1:-build}"   # build | package | test | fixtures | bench

# The platform's image codecs (PNG, JPEG) and zlib are part of the product.
packages=(cmake make g++ pkg-config libspng-dev libjpeg62-turbo-dev zlib1g-dev)
if [ "$what" = package ] || [ "$what" = test ]; then
  # The Windows builds, and dpkg-shlibdeps for the Debian package's dependencies.
  # libz-mingw-w64-dev: zlib, linked statically into the Windows programs.
  packages+=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev dpkg-dev)
fi
if [ "$what" = test ]; then
  # libboost-dev: Boost.Interprocess, the yardstick of the message benchmark.
  packages+=(libgtest-dev libbenchmark-dev libboost-dev clang libclang-rt-14-dev zlib1g-dev wine64 ninja-build
             g++-multilib qemu-user)
  # The 32-bit Linux build (linux-i686 preset) links the image codecs too.
  packages+=(libspng-dev:i386 libjpeg62-turbo-dev:i386 zlib1g-dev:i386)
  # The 32-bit Windows deliverable's suite runs under wine32, where the machine
  # starts 32-bit programs; man-db renders the installed manual pages.
  packages+=(wine32:i386 man-db groff-base)
  # The Bazel stage (scripts/bazel-tests.sh): Bazel as Debian ships it, the
  # sources its reference remote worker is compiled from with the JDK, and
  # nginx with its WebDAV module as the HTTP cache.
  packages+=(bazel-bootstrap bazel-bootstrap-source openjdk-17-jdk-headless nginx libnginx-mod-http-dav-ext)
fi
# The benchmarks and their yardsticks (scripts/bench.sh, bench/palette_quality.py).
# openarena-081-textures: real game textures (TGA with and without alpha, JPEG)
# that palette_quality.py measures with --pk3, and of which bench.sh makes the
# mosaic of its LZSS rows (unzip opens the pack).
if [ "$what" = bench ]; then
  packages+=(libbenchmark-dev zlib1g-dev libboost-dev imagemagick pngquant gzip time netpbm libjpeg-turbo-progs
             python3 openarena-081-textures unzip)
fi
# Only for regenerating the checked-in picture fixtures (tests/fixtures).
if [ "$what" = fixtures ]; then
  packages+=(imagemagick netpbm giflib-tools libjpeg-turbo-progs python3)
fi

export DEBIAN_FRONTEND=noninteractive
if [ "$what" = test ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
