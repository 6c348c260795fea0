#!/usr/bin/env bash
# Builds and runs every test: the release build, then the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets for a
# short time, the Windows build under wine, and the release packages.
set -euo pipefail
cd "$(dirname "$0")/.."

for preset in release asan; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  echo "=== $preset: test"
  ctest --preset "$preset"
done

echo "=== fuzz targets, short run each"
bash scripts/fuzz-smoke.sh

echo "=== Windows (mingw-w64, run under wine)"
bash scripts/windows-smoke.sh

echo "=== release packages"
bash scripts/package-tests.sh
