# Sourced by the test scripts: step headings, pass/fail counters and the
# closing "N passed, M failed" line (finish exits non-zero when anything failed).
started=$SECONDS
step() { echo "=== $* (at ${SECONDS}s)"; }
passed=0
failed=0
pass() { echo "PASS  $1"; passed=$((passed + 1)); }
fail() { echo "FAIL  $1: $2"; failed=$((failed + 1)); }
finish() {
  echo "=== done in $((SECONDS - started))s"
  echo "$passed passed, $failed failed"
  [ "$failed" = 0 ]
  exit
}

# wine64 for the Windows builds, in a prefix of the project's own (made under
# build/ when missing and kept for the next run). Environment: WINE (the wine64
# loader), WINESERVER, WINE_SMOKE_PREFIX.
use_wine() {
  WINE=${WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
  WINESERVER=${WINESERVER:-$(command -v wineserver || echo /usr/lib/wine/wineserver64)}
  export WINEPREFIX=${WINE_SMOKE_PREFIX:-$root/build/wine-prefix}
  export WINEARCH=win64 WINEDEBUG=-all DISPLAY=
  # No Mono or Gecko installer prompts: nothing here needs .NET or a browser.
  export WINEDLLOVERRIDES="mscoree,mshtml="
}
