#!/usr/bin/env bash
# Builds and runs every test: one CMake workflow preset after another, each
# configuring, building and running its CTest suite (CMakePresets.json):
#   release          the whole suite (GCC)
#   asan             the whole suite under AddressSanitizer and UBSan (clang)
#   tsan             the threaded suites under ThreadSanitizer (clang)
#   portable         the byte-exact suites without SSE2 or other x86 intrinsics
#   linux-i686       the byte-exact suites, 32-bit, natively; where the
#                    machine does not start 32-bit programs, linux-i686-qemu
#                    instead: the whole 32-bit suite under qemu-i386
#   fuzz             every libFuzzer target for a short time on its seeds
#   mingw-x86_64     the suite of the 64-bit Windows build under wine64
#   mingw-i686       the suite of the 32-bit Windows deliverable under wine32;
#                    where the machine does not start 32-bit programs, its
#                    build only (a warning fails)
# The wine suites leave out the stress sweeps over damaged inputs, which the
# sanitizer builds run. After the release suite, the Bazel stage
# (scripts/bazel-tests.sh) builds textures with its texforge through Bazel, an
# HTTP cache and a remote worker. Then the release packages, which need dpkg
# and root.
set -euo pipefail
cd "$(dirname "$0")/.."

stage() { echo "=== $* (at ${SECONDS}s)"; }

# wine_summary PRESET ARCH: the count of tests that ran under wine and of those
# skipped there, then each reason for a skip with the number of tests it
# skipped (from the build's junit.xml: the line after gtest's "Skipped").
wine_summary() {
  local junit=build/$1/junit.xml
  echo "$1 under $2: $(grep -o -m1 'tests="[0-9]*"' "$junit" | tr -dc 0-9) tests," \
    "$(grep -o -m1 'skipped="[0-9]*"' "$junit" | tr -dc 0-9) of them skipped" \
    "(label stress left out: $(ctest --test-dir "build/$1" -N -L '^stress$' -FA '.*' | grep -c '^ *Test *#') cases)"
  awk 'reason { print; reason = 0 } /: Skipped$/ { reason = 1 }' "$junit" | sort | uniq -c |
    sed 's/^ *\([0-9]*\) /  skipped \1: /'
}

# Whether the kernel starts 32-bit programs decides how the 32-bit builds are
# tested; the probe says which case this is, in one line.
if bash scripts/starts-32bit.sh; then
  starts_32bit=1
  i686=linux-i686
  echo "linux-i686 runs its byte-exact suites natively, beside the whole 32-bit deliverable's suite under wine32;" \
    "the qemu-i386 run (linux-i686-qemu) is left out: it would emulate what runs natively here"
else
  starts_32bit=0
  i686=linux-i686-qemu
  echo "linux-i686 runs under qemu-i386 (linux-i686-qemu, without the robust-futex tests qemu cannot emulate);" \
    "the mingw-i686 suite and the win32 zip's programs are not run under wine32 (they are 32-bit programs)"
fi

for preset in release asan tsan portable "$i686" fuzz mingw-x86_64; do
  stage "$preset"
  cmake --workflow --preset "$preset"
  if [ "$preset" = release ]; then
    # Texture builds on Bazel, its HTTP cache and remote worker, with the
    # release build's texforge and texinfo.
    stage "bazel"
    bash scripts/bazel-tests.sh build/release
  fi
done
wine_summary mingw-x86_64 wine64

if [ "$starts_32bit" = 1 ]; then
  stage "mingw-i686"
  cmake --workflow --preset mingw-i686
  wine_summary mingw-i686 wine32
else
  stage "mingw-i686 (build only: this machine does not start 32-bit programs)"
  cmake --preset mingw-i686
  cmake --build --preset mingw-i686
  echo "mingw-i686 under wine32: skipped, this machine does not start 32-bit programs"
fi

stage "release packages"
bash scripts/package-tests.sh
