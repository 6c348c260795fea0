#!/usr/bin/env bash
# Runs a program of the mingw-i686 build under wine in a 32-bit prefix (see
# wine-run.sh).
exec "$(dirname "$0")/wine-run.sh" win32 "$@"
