#!/usr/bin/env bash
# Builds texforge and converts the bundled sample picture.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release
cmake --build --preset release --target texforge
mkdir -p out
cp samples/checker.tga out/checker.tga
./build/release/texforge/texforge out/checker.tga out/checker-small.tga -size=32
echo "Converted samples/checker.tga -> $(pwd)/out/checker-small.tga"
