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
# The count of tests that ran under wine64 and of those skipped there (each
# skipped test names its reason in build/mingw-x86_64/junit.xml).
junit=build/mingw-x86_64/junit.xml
echo "mingw-x86_64 under wine64: $(grep -o -m1 'tests="[0-9]*"' "$junit" | tr -dc 0-9) tests," \
  "$(grep -o -m1 'skipped="[0-9]*"' "$junit" | tr -dc 0-9) of them skipped"

echo "=== release packages (at ${SECONDS}s)"
bash scripts/package-tests.sh
