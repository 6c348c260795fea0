#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for a short
# time on a seed corpus made from the project's own samples and fixtures.
# FUZZ_SECONDS sets the time per target (default 20). Prints
# "N passed, M failed" and exits non-zero when a target found a fault.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${FUZZ_SECONDS:-20}

cmake --preset fuzz >/dev/null && cmake --build --preset fuzz || exit 1
bin=$root/build/fuzz/fuzz
texforge=$root/build/fuzz/texforge/texforge
work=$root/build/fuzz/smoke
rm -rf "$work"
mkdir -p "$work"/{seeds,corpus}/{tga,gif,png,jpeg,pac,paa,texinfo,registry,lzss,rle,lzss_roundtrip,rle_roundtrip,inspector}

# Seeds: pictures and the textures the converter writes from them.
for target in tga pac paa lzss rle; do cp fuzz/corpus/$target/* "$work/seeds/$target/"; done
# Any bytes are plain data to pack: texture levels and pictures make good seeds.
cp fuzz/corpus/lzss/* fuzz/corpus/rle/* samples/checker.tga "$work/seeds/lzss_roundtrip/"
cp fuzz/corpus/rle/* fuzz/corpus/pac/* "$work/seeds/rle_roundtrip/"
cp samples/checker.tga tests/windows/gradient.tga tests/fixtures/tga/*.tga "$work/seeds/tga/"
cp tests/fixtures/gif/*.gif "$work/seeds/gif/"
cp tests/fixtures/png/*.png tests/fixtures/png/hostile/*.png "$work/seeds/png/"
cp tests/fixtures/jpeg/*.jpg tests/fixtures/jpeg/hostile/*.jpg "$work/seeds/jpeg/"
cp tests/fixtures/palette/golden64.pac "$work/seeds/pac/"
(cd "$work/seeds" && TEXFORGE_REGISTRY=/dev/null "$texforge" tga/checker.tga pac/checker.pac >/dev/null &&
  TEXFORGE_REGISTRY=/dev/null "$texforge" tga/checker.tga paa/checker.paa >/dev/null &&
  TEXFORGE_REGISTRY=/dev/null "$texforge" gif/palette256.gif paa/grey.paa >/dev/null) || exit 1
# The inspector reads every format: all the picture and texture seeds.
cp "$work"/seeds/{tga,gif,png,jpeg,pac,paa}/* "$work/seeds/inspector/"
printf 'grass.paa\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0\0\0' \
  >"$work/seeds/texinfo/one-entry.bin"
printf '[HKEY_LOCAL_MACHINE\\Software\\Tovin\\Quillon]\n"Final Txt Source"="D:\\\\Data"\n' \
  >"$work/seeds/registry/value.reg"
printf '\377\376[\000K\000]\000\r\000\n\000' >"$work/seeds/registry/utf16.reg"

passed=0
failed=0
for target in tga gif png jpeg pac paa texinfo registry lzss rle lzss_roundtrip rle_roundtrip inspector; do
  fuzzer=$bin/${target}_fuzzer
  if [ ! -x "$fuzzer" ]; then
    echo "FAIL  $target: $fuzzer was not built"
    failed=$((failed + 1))
    continue
  fi
  if "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
       "$work/corpus/$target" "$work/seeds/$target" >"$work/$target.log" 2>&1; then
    echo "PASS  $target ($(grep -o 'Done [0-9]* runs' "$work/$target.log" | tail -1))"
    passed=$((passed + 1))
  else
    echo "FAIL  $target: see $work/$target.log"
    tail -n 30 "$work/$target.log"
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
