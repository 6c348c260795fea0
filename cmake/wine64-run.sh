#!/usr/bin/env bash
# Runs a program of the mingw-x86_64 build under wine64, in a wine prefix of
# the project's own: build/wine-prefix (or TEXFORGE_WINEPREFIX), made when
# missing. The build's test discovery and CTest start every test program
# through it (CMAKE_CROSSCOMPILING_EMULATOR).
#
#   wine64-run.sh PROGRAM ARGS...   run one program
#   wine64-run.sh --start-server    start a wine server that stays up, so that
#                                   the programs that follow share it
#   wine64-run.sh --stop-server     stop it
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINEPREFIX=${TEXFORGE_WINEPREFIX:-$root/build/wine-prefix}
export WINEARCH=win64 WINEDEBUG=-all DISPLAY=
# No Mono or Gecko installer prompts: nothing here needs .NET or a browser.
export WINEDLLOVERRIDES="mscoree,mshtml="

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Two programs may start at once (a parallel build discovers tests): one of
  # them makes the prefix, the other waits for it.
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$wine" wineboot --init </dev/null >"$WINEPREFIX.log" 2>&1 || {
        echo "wine64-run.sh: wineboot failed, see $WINEPREFIX.log" >&2
        exit 1
      }
      "$wineserver" -w
    fi
  ) 9>"$WINEPREFIX.lock"
fi

case ${1:-} in
  --start-server)
    # The server and the services that the first program starts (winedevice)
    # stay up: they must not hold on to a caller's output, or whoever reads it
    # (CTest) would wait for them.
    "$wineserver" -p </dev/null >/dev/null 2>&1 || true # already up
    exec "$wine" wineboot </dev/null >/dev/null 2>&1
    ;;
  --stop-server) exec "$wineserver" -k ;;
esac
exec "$wine" "$@"
