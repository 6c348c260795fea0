#!/usr/bin/env bash
# Builds and runs every test: the release build (GCC), the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer (clang), the threaded
# tests under ThreadSanitizer (clang), the 32-bit
# build under qemu-i386, the fuzz targets for a short time, the Windows build
# under wine, and the release packages.
set -euo pipefail
cd "$(dirname "$0")/.."

for preset in release asan; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  echo "=== $preset: test"
  ctest --preset "$preset"
done

# The level pipeline and the worker pool: the command-line suite (every run of
# it goes through the pool) and the texture writers, under ThreadSanitizer.
echo "=== tsan: configure and build the threaded tests"
cmake --preset tsan
cmake --build --preset tsan
echo "=== tsan: test"
ctest --preset tsan

# The portable code paths (no SSE2 or x86 intrinsics): the suites that pin
# exact bytes prove that they give what the x86 paths give.
echo "=== portable: configure and build the byte-exact suites"
cmake --preset portable
cmake --build --preset portable
echo "=== portable: byte-exact suites"
ctest --preset portable

# qemu-user cannot emulate what the process tests of OrvexMessage need (robust
# futex lists: a lock held by a thread or process that died), so the 32-bit
# run leaves them out; its point is the 32-bit arithmetic of the converter.
echo "=== linux-i686: configure and build"
cmake --preset linux-i686
cmake --build --preset linux-i686
echo "=== linux-i686: test under qemu-i386"
ctest --preset linux-i686 -j2
bash scripts/i686-smoke.sh

echo "=== fuzz targets, short run each"
bash scripts/fuzz-smoke.sh

echo "=== Windows (mingw-w64, run under wine)"
bash scripts/windows-smoke.sh

echo "=== release packages"
bash scripts/package-tests.sh
