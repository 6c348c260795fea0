#!/usr/bin/env bash
# Builds texforge and converts the bundled sample picture into each of the
# engine's texture formats and a size-limited TGA.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset tool
cmake --build --preset tool --target texforge
mkdir -p out
cp samples/checker.tga out/checker.tga
rm -f out/checker.paa out/checker.pac out/checker-small.tga
texforge=./build/tool/texforge/texforge
export TEXFORGE_REGISTRY=/dev/null # an empty machine setting: no size table for the sample
(cd out && "../$texforge" checker.tga && "../$texforge" checker.tga checker.pac &&
  "../$texforge" -size=32 checker.tga checker-small.tga)
echo
echo "Converted samples/checker.tga into $(pwd)/out/: checker.paa, checker.pac and checker-small.tga (32 x 32)"
