#!/usr/bin/env bash
# Tests the release packages the way users meet them. Builds them with
# make-packages.sh, then:
#  - checks the Windows zips' contents and that OrvexMessage.def lists exactly
#    the plain exports the header declares;
#  - installs the Debian package with dpkg -i (so this needs root; a package
#    that was not installed before is purged again at the end);
#  - builds two outside consumers of OrvexMessage against it, one through
#    find_package and one through pkg-config, and runs them without
#    LD_LIBRARY_PATH;
#  - builds the example asset project with Ninja at -j2 through the installed
#    CMake module: a second build does nothing, touching one source converts
#    only that texture, the size table applies, clean removes the textures,
#    and a source that fails stops the build with texforge's reason;
#  - unpacks the win64 zip and has its texforge.exe convert samples under
#    wine64 to the same bytes as the installed Linux texforge.
# Prints "N passed, M failed" and exits non-zero when anything failed.
#
# Environment: TEXFORGE_WINEPREFIX, the wine prefix (default build/wine-prefix).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=$root/build/out
work=$root/build/package-tests

# Step headings, pass/fail counters and the closing "N passed, M failed" line
# (finish exits non-zero when anything failed).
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

# wine64 in the project's own prefix, made when missing (as for the Windows
# build's test suite).
WINE=$root/cmake/wine64-run.sh

# check LABEL COMMAND...: passes when the command succeeds; its output is kept
# in the log named after the label.
check() {
  local label=$1; shift
  local log=$work/${label//[^A-Za-z0-9]/_}.log
  if "$@" >"$log" 2>&1; then pass "$label"; else fail "$label" "see $log"; fi
}

rm -rf "$work"
mkdir -p "$work"

step "packages"
if ! bash scripts/make-packages.sh >"$work/make-packages.log" 2>&1; then
  fail "make-packages.sh" "see $work/make-packages.log"
  finish
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/tool/CMakeCache.txt)
deb=$out/texforge_${version}_amd64.deb
for package in "$deb" "$out/texforge-$version-linux-x86_64.tar.gz" \
               "$out/texforge-$version-win32.zip" "$out/texforge-$version-win64.zip"; do
  if [ -f "$package" ]; then pass "made $(basename "$package")"; else fail "made $(basename "$package")" "missing"; fi
done

# --- Windows zips -------------------------------------------------------------
# The plain C exports the header declares: ORVEXMESSAGE_API functions outside the class.
header_exports() {
  sed -n 's/^ORVEXMESSAGE_API [^(]*[ *]\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' orvexmessage/include/OrvexMessage.h | sort
}
zip_contents() {
  local folder=$1 zip=$2 format=$3
  cmake -E make_directory "$folder" && (cd "$folder" && cmake -E tar xf "$zip") || return 1
  local top=$folder/$(basename "$zip" .zip)
  (cd "$top" && find . -type f | sort) >"$folder.files"
  printf '%s\n' ./OrvexMessage.def ./OrvexMessage.dll ./OrvexMessage.dll.a ./OrvexMessage.h ./README.txt \
    ./examples/CMakeLists.txt ./examples/ExampleClient.cpp ./examples/ExampleMessages.h \
    ./examples/ExampleServer.cpp ./texforge.exe ./texinfo.exe | diff -u - "$folder.files" || return 1
  for program in texforge.exe texinfo.exe OrvexMessage.dll; do
    objdump -f "$top/$program" | grep -q "file format $format" || { echo "$program is not $format"; return 1; }
  done
  # The .def names every plain export, and no C++ member.
  tr -d '\r' <"$top/OrvexMessage.def" | sed -n 's/^    //p' | sort | diff -u <(header_exports) - || return 1
  [ "$(header_exports | wc -l)" -ge 6 ]
}
step "Windows zips"
check "win32 zip holds the 32-bit deliverable" zip_contents "$work/win32" "$out/texforge-$version-win32.zip" pei-i386
check "win64 zip holds the 64-bit deliverable" zip_contents "$work/win64" "$out/texforge-$version-win64.zip" pei-x86-64

# --- Debian package -------------------------------------------------------------
# dpkg refuses to run while another dpkg or apt holds its lock: wait for it.
dpkg_retrying() {
  local try
  for try in $(seq 60); do
    if dpkg "$@" >"$work/dpkg.log" 2>&1; then return 0; fi
    grep -q "lock" "$work/dpkg.log" || break
    sleep 5
  done
  cat "$work/dpkg.log"
  return 1
}

step "Debian package"
if [ "$(id -u)" != 0 ]; then
  fail "dpkg -i" "installing the Debian package needs root"
  finish
fi
was_installed=$(dpkg-query -W -f='${Status}' texforge 2>/dev/null | grep -c "install ok installed")
if ! dpkg_retrying -i "$deb"; then
  fail "dpkg -i $(basename "$deb")" "see $work/dpkg.log"
  finish
fi
pass "dpkg -i $(basename "$deb")"
[ "$was_installed" = 0 ] && trap 'dpkg_retrying -P texforge >/dev/null' EXIT

installed_files() {
  local file
  for file in /usr/bin/texforge /usr/bin/texinfo /usr/include/OrvexMessage.h /usr/lib/pkgconfig/orvexmessage.pc \
              /usr/lib/cmake/OrvexMessage/OrvexMessageConfig.cmake /usr/lib/cmake/texforge/texforgeConfig.cmake \
              /usr/lib/cmake/texforge/TexforgeTextures.cmake; do
    [ -f "$file" ] || { echo "missing $file"; return 1; }
  done
  objdump -p /usr/lib/libOrvexMessage.so.1 | grep -q "SONAME *libOrvexMessage.so.1$" &&
    ldconfig -p | grep -Eq "libOrvexMessage.so.1 .*=> (/usr)?/lib/libOrvexMessage.so.1$"
}
check "installed files, SONAME libOrvexMessage.so.1 in the loader cache" installed_files
# The image codecs are shared libraries of the system: the package must say so.
codec_depends() {
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  grep -q "libspng0" <<<"$depends" && grep -q "libjpeg62-turbo" <<<"$depends"
}
check "the Debian package depends on libspng0 and libjpeg62-turbo" codec_depends

# --- outside consumers of OrvexMessage -------------------------------------------
# run_pair DIR: the example server and client built in DIR exchange messages,
# under a name prefix of their own so that nothing else on the machine meets them.
run_pair() {
  local dir=$1
  export ORVEXMESSAGE_NAME_PREFIX="texforge-package-test-$$-"
  (cd "$dir" && env -u LD_LIBRARY_PATH timeout 120 ./server >server.out 2>&1) &
  local server=$!
  sleep 1
  (cd "$dir" && env -u LD_LIBRARY_PATH timeout 120 ./client 2000) || { kill "$server"; return 1; }
  wait "$server" && cat "$dir/server.out" && ldd "$dir/client" | grep -E "libOrvexMessage.so.1 => (/usr)?/lib/"
}
consumer_cmake() {
  local dir=$work/consumer-cmake
  cmake -S examples -B "$dir" -G Ninja && cmake --build "$dir" &&
    ln -sf orvex_example_server "$dir/server" && ln -sf orvex_example_client "$dir/client" && run_pair "$dir"
}
consumer_pkgconfig() {
  local dir=$work/consumer-pkgconfig
  mkdir -p "$dir"
  # shellcheck disable=SC2046
  g++ -std=c++17 examples/ExampleServer.cpp $(pkg-config --cflags --libs orvexmessage) -o "$dir/server" &&
    g++ -std=c++17 examples/ExampleClient.cpp $(pkg-config --cflags --libs orvexmessage) -o "$dir/client" &&
    run_pair "$dir"
}
step "outside consumers"
check "find_package(OrvexMessage) consumer builds and runs" consumer_cmake
check "pkg-config consumer builds and runs" consumer_pkgconfig

# --- the example asset project ------------------------------------------------------
assets=$work/assets
build=$work/assets-build
data=$build/data
cp -r examples/assets "$assets"
build_assets() { cmake --build "$build" -j2 >"$1" 2>&1; }
converted() { grep -o "Converting [^ ]*" "$1" | sort | tr '\n' ' '; }
expect() { [ "$1" = "$2" ] || { echo "got \"$1\", expected \"$2\""; return 1; }; }

assets_first_build() {
  cmake -S "$assets" -B "$build" -G Ninja && build_assets "$work/assets-1.log" || { cat "$work/assets-1.log"; return 1; }
  expect "$(converted "$work/assets-1.log")" "Converting data/textures/grass.paa Converting data/textures/rock.paa Converting data/textures/water.00.paa Converting data/ui/icon.pac " &&
    expect "$(cd "$data" && find . -type f | sort | tr '\n' ' ')" "./textures/grass.paa ./textures/rock.paa ./textures/water.00.paa ./textures/water.01.paa ./textures/water.02.paa ./ui/icon.pac "
}
assets_second_build() {
  build_assets "$work/assets-2.log" && cat "$work/assets-2.log" && grep -qx "ninja: no work to do." "$work/assets-2.log"
}
assets_touch_one() {
  sleep 1 # a newer time stamp than the texture's
  touch "$assets/textures/rock.tga" && build_assets "$work/assets-3.log" && cat "$work/assets-3.log" &&
    expect "$(converted "$work/assets-3.log")" "Converting data/textures/rock.paa "
}
# SIZE 32 with TexInfo.bin: grass.paa 0 (never reduced), rock.paa 16; water
# is not in a table: 32 x 32 as it came.
assets_size_table() {
  texinfo "$data/textures/grass.paa" "$data/textures/rock.paa" "$data/textures/water.01.paa" | tee "$work/texinfo.out" &&
    expect "$(grep -o "level 0: [0-9x]*" "$work/texinfo.out" | tr '\n' ' ')" "level 0: 64x64 level 0: 16x16 level 0: 32x32 "
}
assets_clean() {
  cmake --build "$build" --target clean && expect "$(find "$data" -type f | wc -l)" 0
}
assets_failing_source() {
  printf 'not a picture' >"$assets/textures/rock.tga"
  if build_assets "$work/assets-4.log"; then echo "the build succeeded"; return 1; fi
  cat "$work/assets-4.log"
  grep -q "^texforge: $assets/textures/rock.tga: " "$work/assets-4.log" &&
    grep -q "build stopped: subcommand failed" "$work/assets-4.log" && [ ! -e "$data/textures/rock.paa" ]
}
step "example asset project (Ninja, -j2)"
check "asset project configures and converts every texture" assets_first_build
check "second build does no work" assets_second_build
check "touching one source converts only that texture" assets_touch_one
check "TexInfo.bin limit applies with SIZE" assets_size_table
check "clean removes the textures" assets_clean
check "failing source stops the build with texforge's reason" assets_failing_source

# --- the win64 zip's texforge.exe under wine ------------------------------------------
wine_same_bytes() {
  local dir=$work/wine
  local exe=$work/win64/texforge-$version-win64/texforge.exe
  mkdir -p "$dir/linux" "$dir/windows"
  local source target
  for source in samples/checker.tga tests/fixtures/tga/gradient.tga; do
    cp "$source" "$dir/linux/" && cp "$source" "$dir/windows/"
  done
  for target in checker.pac checker.paa gradient.pac gradient.paa; do
    source=${target%.*}.tga
    (cd "$dir/linux" && TEXFORGE_REGISTRY=/dev/null texforge "$source" "$target") || return 1
    (cd "$dir/windows" && "$WINE" "$exe" "$source" "$target" </dev/null) || return 1
    cmp "$dir/linux/$target" "$dir/windows/$target" || return 1
  done
}
wine_texinfo() {
  local dir=$work/wine
  local exe=$work/win64/texforge-$version-win64/texinfo.exe
  (cd "$dir/linux" && texinfo checker.pac gradient.paa >texinfo.out) &&
    (cd "$dir/windows" && "$WINE" "$exe" checker.pac gradient.paa </dev/null | tr -d '\r' >texinfo.out) &&
    diff -u "$dir/linux/texinfo.out" "$dir/windows/texinfo.out"
}
step "win64 zip under wine64"
if [ -x "$WINE" ]; then
  check "win64 texforge.exe gives the same bytes as the Linux build" wine_same_bytes
  check "win64 texinfo.exe describes them as the Linux build does" wine_texinfo
else
  fail "wine" "no wine64 loader at $WINE"
fi

finish
