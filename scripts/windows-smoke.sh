#!/usr/bin/env bash
# Smoke test of the Windows build: cross-compiles the mingw-x86_64 preset and
# runs texforge.exe under wine64 against the native (release) build on the
# same inputs. Every conversion must give byte-identical files and the same
# console output (line ends and path separators aside). Prints
# "N passed, M failed" and exits non-zero when anything failed.
#
# Environment: WINE (the wine64 loader), WINESERVER, WINE_SMOKE_PREFIX (the wine
# prefix to use; made under build/ when missing, kept for the next run).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

native_build=$root/build/release
windows_build=$root/build/mingw-x86_64
native=$native_build/texforge/texforge
windows=$windows_build/texforge/texforge.exe
fixtures=$root/tests/windows
work=$root/build/windows-smoke

source "$root/scripts/smoke-common.sh"
use_wine

rm -rf "$work"
mkdir -p "$work"

# Both Windows builds, i686 being the one that ships; a warning fails the case
# (a fresh build, as in CI, compiles every file and so shows every warning).
step "Windows builds"
for preset in mingw-i686 mingw-x86_64; do
  log=$work/build-$preset.log
  if ! { cmake --preset "$preset" && cmake --build --preset "$preset"; } >"$log" 2>&1; then
    fail "$preset build" "build failed, see $log"
    [ "$preset" = mingw-x86_64 ] && finish
  elif grep -q "warning:" "$log"; then
    fail "$preset build" "$(grep -c "warning:" "$log") warnings, see $log"
  else
    pass "$preset build without warnings"
  fi
done

# The native reference must come from the same sources as the Windows build.
step "native reference build"
if ! { [ -f "$native_build/CMakeCache.txt" ] || cmake --preset release; } >"$work/build-release.log" 2>&1 ||
   ! cmake --build --preset release --target texforge >>"$work/build-release.log" 2>&1; then
  fail "native reference build" "see $work/build-release.log"
  finish
fi

step "wine prefix $WINEPREFIX"
if [ ! -x "$WINE" ]; then
  fail "wine" "no wine64 loader at $WINE"
  finish
fi
if [ ! -f "$WINEPREFIX/system.reg" ] && ! "$WINE" wineboot --init </dev/null >"$work/wineboot.log" 2>&1; then
  fail "wine prefix" "wineboot failed, see $work/wineboot.log"
  finish
fi
# One wine server for the whole run instead of one per program; stopped on exit.
"$WINESERVER" -p
trap '"$WINESERVER" -k 2>/dev/null' EXIT
"$WINE" reg delete 'HKLM\Software\Tovin\Quillon' /f </dev/null >/dev/null 2>&1

# The default prefix maps drive Z: to the Unix root.
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

# run_other DIR ARGS...: texforge.exe under wine. Arguments are written with
# '/'; the Windows run gets backslashes, and its output is turned back.
run_other() {
  local dir=$1; shift
  local args=() arg
  for arg in "$@"; do args+=("${arg//\//\\}"); done
  (cd "$dir" && "$WINE" "$windows" "${args[@]}" </dev/null 2>&1 | tr -d '\r' | tr '\\' '/' >"$dir.out"
   echo "${PIPESTATUS[0]}" >"$dir.status")
}

run_compared_cases windows

# --- PNG and JPEG through the platform's codecs ---------------------------------
# Every PNG and JPEG fixture converts to a TGA with the same bytes as the native
# build's (WIC under wine must decode as libspng and libjpeg-turbo do).
step "PNG and JPEG sources"
codec_index=0
for fixture in "$root"/tests/fixtures/png/*.png "$root"/tests/fixtures/jpeg/*.jpg; do
  name=$(basename "$fixture")
  codec_index=$((codec_index + 1))
  native_dir=$work/native/codec$codec_index
  other_dir=$work/windows/codec$codec_index
  mkdir -p "$native_dir" "$other_dir"
  cp "$fixture" "$native_dir/"
  cp "$fixture" "$other_dir/"
  TEXFORGE_REGISTRY=/dev/null run_native "$native_dir" "$name" out.tga
  TEXFORGE_REGISTRY=/dev/null run_other "$other_dir" "$name" out.tga
  case $name in
    subsampled.jpg | progressive.jpg | cmyk.jpg)
      # Files with subsampled colour (or black): the component's decoder under
      # wine upsamples them differently from libjpeg-turbo. Same status, same
      # size, and no colour byte further off than 24.
      if [ "$(cat "$other_dir.status")" = 0 ] && [ "$(cat "$native_dir.status")" = 0 ] &&
         [ "$(stat -c %s "$native_dir/out.tga")" = "$(stat -c %s "$other_dir/out.tga")" ] &&
         { cmp -l "$native_dir/out.tga" "$other_dir/out.tga" || true; } |
           awk '{ a = 0; b = 0; for (i = 1; i <= length($2); i++) a = a * 8 + substr($2, i, 1);
                  for (i = 1; i <= length($3); i++) b = b * 8 + substr($3, i, 1);
                  d = a - b; if (d < 0) d = -d; if (d > m) m = d; n++ }
                END { printf "%d bytes differ, at most by %d\n", n, m; exit !(m <= 24) }' >"$other_dir.diff"; then
        pass "$name -> TGA (upsampled differently: $(cat "$other_dir.diff"))"
      else
        fail "$name -> TGA" "see $other_dir.out and $other_dir.diff"
      fi
      ;;
    *) compare_runs "$name -> TGA" 0 "$native_dir" "$other_dir" && pass "$name -> TGA" ;;
  esac
done

# A PNG destination: the two builds' files may be compressed differently, but
# decoded (by the native build) they hold the same texels.
step "PNG destination"
for source in gradient.tga rose.gif; do
  label="$source -> PNG decodes to the native build's texels"
  native_dir=$work/native/png-$source
  other_dir=$work/windows/png-$source
  mkdir -p "$native_dir" "$other_dir"
  for dir in "$native_dir" "$other_dir"; do
    if [ "$source" = rose.gif ]; then setup_gif "$dir"; else setup_gradient "$dir"; fi
  done
  TEXFORGE_REGISTRY=/dev/null run_native "$native_dir" "$source" out.png
  TEXFORGE_REGISTRY=/dev/null run_other "$other_dir" "$source" out.png
  if [ "$(cat "$other_dir.status")" != 0 ] || [ ! -f "$other_dir/out.png" ]; then
    fail "$label" "see $other_dir.out"
    continue
  fi
  (cd "$native_dir" && TEXFORGE_REGISTRY=/dev/null "$native" out.png native.tga >/dev/null 2>&1)
  (cd "$other_dir" && TEXFORGE_REGISTRY=/dev/null "$native" out.png native.tga >/dev/null 2>&1)
  if [ -f "$native_dir/native.tga" ] && cmp -s "$native_dir/native.tga" "$other_dir/native.tga"; then
    pass "$label"
  else
    fail "$label" "the decoded texels differ, see $other_dir"
  fi
done

# --- the registry lookup of TexInfo.bin ------------------------------------------
# write_texinfo FILE NAME MAXSIZE: one 40-byte record.
write_texinfo() {
  local name=$2 size=$3
  {
    printf '%s' "$name"
    head -c $((32 - ${#name})) /dev/zero
    printf '\000\000'
    printf "\\$(printf %03o $((size & 255)))\\$(printf %03o $((size >> 8)))"
    printf '\000\000\000\000'
  } >>"$1"
}

step "registry lookup"
label="registry names the folder of TexInfo.bin"
info=$work/texinfo
mkdir -p "$info" "$work/native/registry" "$work/windows/registry"
write_texinfo "$info/TexInfo.bin" other.paa 64
write_texinfo "$info/TexInfo.bin" small.tga 16
printf '[HKEY_LOCAL_MACHINE\\Software\\Tovin\\Quillon]\n"Final Txt Source"="%s"\n' "$info" >"$work/native.reg"
"$WINE" reg add 'HKLM\Software\Tovin\Quillon' /v 'Final Txt Source' /t REG_SZ /d "$(windows_path "$info")" /f \
  </dev/null >/dev/null 2>&1
setup_gradient "$work/native/registry"
setup_gradient "$work/windows/registry"
TEXFORGE_REGISTRY=$work/native.reg run_native "$work/native/registry" gradient.tga small.tga -size=64
run_other "$work/windows/registry" gradient.tga small.tga -size=64
if ! grep -q "^Limit size of small.tga to 16" "$work/windows/registry.out"; then
  fail "$label" "no \"Limit size of small.tga to 16\" line, see $work/windows/registry.out"
elif compare_runs "$label" 0 "$work/native/registry" "$work/windows/registry"; then
  pass "$label"
fi

# A value that does not fit the 256-byte buffer cannot be read: default limit.
label="registry value longer than 255 characters is ignored"
mkdir -p "$work/windows/long"
setup_gradient "$work/windows/long"
"$WINE" reg add 'HKLM\Software\Tovin\Quillon' /v 'Final Txt Source' /t REG_SZ \
  /d "$(windows_path "$info")\\$(printf 'x%.0s' {1..256})" /f </dev/null >/dev/null 2>&1
run_other "$work/windows/long" gradient.tga small.tga -size=64
if grep -q "^Limit size of small.tga to 1024" "$work/windows/long.out" && [ "$(cat "$work/windows/long.status")" = 0 ]; then
  pass "$label"
else
  fail "$label" "see $work/windows/long.out"
fi
"$WINE" reg delete 'HKLM\Software\Tovin\Quillon' /f </dev/null >/dev/null 2>&1

# --- two processes talking through a DLL ---------------------------------------
# label | first program and arguments | second program and arguments
# (programs relative to build/mingw-x86_64; the first starts in the background,
# both must exit with status 0 within the time-out; every folder of the build
# holding a DLL is on the programs' PATH)
peer_cases=(
  "messages both ways through OrvexMessage.dll|examples/orvex_example_server.exe|examples/orvex_example_client.exe 2000"
)

if [ "${#peer_cases[@]}" -gt 0 ]; then
  step "processes exchanging messages"
  dll_path=
  while read -r folder; do dll_path+="${dll_path:+;}$(windows_path "$folder")"; done \
    < <(find "$windows_build" -name '*.dll' -printf '%h\n' | sort -u)
  index=0
  for row in "${peer_cases[@]}"; do
    IFS='|' read -r label first second <<<"$row"
    index=$((index + 1))
    log=$work/peers.$index
    read -r -a first_argv <<<"$first"
    read -r -a second_argv <<<"$second"
    (cd "$windows_build" && WINEPATH=$dll_path timeout 120 "$WINE" "${first_argv[@]}" </dev/null >"$log.first" 2>&1) &
    first_pid=$!
    (cd "$windows_build" && WINEPATH=$dll_path timeout 120 "$WINE" "${second_argv[@]}" </dev/null >"$log.second" 2>&1)
    second_status=$?
    wait "$first_pid"
    first_status=$?
    if [ "$first_status" = 0 ] && [ "$second_status" = 0 ]; then
      pass "$label"
    else
      fail "$label" "exit status $first_status and $second_status, see $log.first and $log.second"
    fi
  done
fi

finish
