#!/usr/bin/env bash
# Runs a program of a mingw build under wine, in a wine prefix of the
# project's own, made when missing: build/wine-prefix (or TEXFORGE_WINEPREFIX)
# for 64-bit programs, build/wine32-prefix (or TEXFORGE_WINE32PREFIX), a
# WINEARCH=win32 prefix, for 32-bit ones. The build's test discovery and CTest
# start every test program through wine64-run.sh or wine32-run.sh
# (CMAKE_CROSSCOMPILING_EMULATOR), which call this with the architecture.
#
#   wine-run.sh win64|win32 PROGRAM ARGS...   run one program
#   wine-run.sh win64|win32 --start-server    start a wine server that stays
#                                             up, so that the programs that
#                                             follow share it
#   wine-run.sh win64|win32 --stop-server     stop it
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-}
shift || true
case $arch in
  win64)
    wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
    export WINEPREFIX=${TEXFORGE_WINEPREFIX:-$root/build/wine-prefix}
    ;;
  win32)
    # Debian's wine32:i386 brings the 32-bit loader; /usr/bin/wine, when the
    # wine package is there too, chooses it by the prefix.
    wine=/usr/lib/wine/wine
    export WINEPREFIX=${TEXFORGE_WINE32PREFIX:-$root/build/wine32-prefix}
    ;;
  *)
    echo "usage: wine-run.sh win64|win32 PROGRAM ARGS... | --start-server | --stop-server" >&2
    exit 2
    ;;
esac
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEARCH=$arch WINEDEBUG=-all DISPLAY=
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
        echo "wine-run.sh: wineboot ($arch) failed, see $WINEPREFIX.log" >&2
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
