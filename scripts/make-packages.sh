#!/usr/bin/env bash
# Builds the release packages into build/out: the Debian package and the
# .tar.gz from the native build (tool preset), and texforge-<version>-win32.zip
# and -win64.zip from the two mingw-w64 builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=$root/build/out
rm -rf "$out"
mkdir -p "$out"

for preset in tool mingw-i686 mingw-x86_64; do
  echo "=== $preset: configure, build and package"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  (cd "build/$preset" && cpack -D CPACK_OUTPUT_FILE_PREFIX="$out")
done

echo
echo "Packages in $out:"
ls -1 "$out"
