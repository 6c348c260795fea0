#!/usr/bin/env bash
# Builds and runs every test: one CMake workflow preset after another, each
# configuring, building and running its CTest suite (CMakePresets.json):
#   release       the whole suite (GCC)
#   asan          the whole suite under AddressSanitizer and UBSan (clang)
#   tsan          the threaded suites under ThreadSanitizer (clang)
#   portable      the byte-exact suites without SSE2 or other x86 intrinsics
#   linux-i686    the whole suite, 32-bit, under qemu-i386
#   fuzz          every libFuzzer target for a short time on its seeds
#   mingw-x86_64  the whole suite, Windows build, under wine64
#   mingw-i686    the Windows build that ships (build only; a warning fails)
# and then the release packages, which need dpkg and root.
set -euo pipefail
cd "$(dirname "$0")/.."

for preset in release asan tsan portable linux-i686 fuzz mingw-x86_64 mingw-i686; do
  echo "=== $preset (at ${SECONDS}s)"
  cmake --workflow --preset "$preset"
done

echo "=== release packages (at ${SECONDS}s)"
bash scripts/package-tests.sh
