#!/usr/bin/env bash
# Runs a program of the mingw-x86_64 build under wine64 (see wine-run.sh).
exec "$(dirname "$0")/wine-run.sh" win64 "$@"
