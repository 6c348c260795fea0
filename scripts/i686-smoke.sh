#!/usr/bin/env bash
# Smoke test of the 32-bit build: runs the linux-i686 preset's texforge under
# qemu-i386 against the native (release) build on the same inputs. The 32-bit
# build has the floating-point settings of the 32-bit Windows deliverable, so
# this checks that its arithmetic gives the same bytes. Prints
# "N passed, M failed" and exits non-zero when anything failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

native=$root/build/release/texforge/texforge
i686=$root/build/linux-i686/texforge/texforge
fixtures=$root/tests/windows
work=$root/build/i686-smoke

source "$root/scripts/smoke-common.sh"

rm -rf "$work"
mkdir -p "$work"

step "builds"
for preset in release linux-i686; do
  if ! { cmake --preset "$preset" && cmake --build --preset "$preset" --target texforge; } >"$work/build-$preset.log" 2>&1; then
    fail "$preset build" "see $work/build-$preset.log"
    finish
  fi
done

# run_other DIR ARGS...: the 32-bit texforge under qemu-i386.
run_other() {
  local dir=$1; shift
  (cd "$dir" && qemu-i386 "$i686" "$@" </dev/null >"$dir.out" 2>&1; echo $? >"$dir.status")
}

run_compared_cases i686
finish
