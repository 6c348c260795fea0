#!/usr/bin/env bash
# Tells whether this machine starts 32-bit x86 programs, which depends on its
# kernel: builds a tiny program with gcc -m32 and runs it. Prints one line that
# says which case this is and why; the exit status is 0 when they start, 1 when
# they do not (or no 32-bit program can be built to find out).
set -uo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'int main(void) { return 0; }\n' >"$dir/probe.c"
if ! gcc -m32 "$dir/probe.c" -o "$dir/probe" 2>"$dir/errors"; then
  echo "32-bit programs: not known to start here, gcc -m32 builds none ($(head -n1 "$dir/errors"))"
  exit 1
fi
if "$dir/probe" 2>"$dir/errors"; then
  echo "32-bit programs: start on this machine (a gcc -m32 program ran)"
  exit 0
fi
# The shell's own words for it, without its name and the program's path.
echo "32-bit programs: do not start on this machine (a gcc -m32 program: $(sed -n '1s/.*probe: //p' "$dir/errors"))"
exit 1
