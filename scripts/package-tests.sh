#!/usr/bin/env bash
# Tests the release packages the way users meet them. Builds them with
# make-packages.sh, then:
#  - checks the Windows zips' contents, that OrvexMessage.def lists exactly
#    the plain exports the header declares, and that the zips' README.txt
#    names every source format, option and environment variable that
#    texforge --help names;
#  - installs the Debian package with dpkg -i (so this needs root; a package
#    that was not installed before is purged again at the end), and checks
#    that man texforge and man texinfo render and /usr/share/doc/texforge
#    holds the README, copyright and changelog;
#  - builds outside consumers of OrvexMessage against it, the C++ examples
#    through find_package and through pkg-config orvexmessage, the C examples
#    through pkg-config OrvexMessage, and runs each server and client pair
#    without LD_LIBRARY_PATH;
#  - builds the example asset project with Ninja at -j2 through the installed
#    CMake module: a second build does nothing, touching one source converts
#    only that texture, the size table applies, clean removes the textures,
#    and a source that fails stops the build with texforge's reason;
#  - has the win64 zip's texforge.exe convert samples under wine64 to the same
#    bytes as the installed Linux texforge, and its texinfo.exe describe them
#    alike; then the same for the win32 zip under wine32, whose texinfo.exe
#    also expands a pattern, and whose DLL carries messages between the C
#    examples built against the zip with MinGW. Where the machine does not
#    start 32-bit programs, the win32 runs are skipped, saying so.
# Prints "N passed, M failed, K skipped" and exits non-zero when anything
# failed.
#
# Environment: TEXFORGE_WINEPREFIX and TEXFORGE_WINE32PREFIX, the wine
# prefixes (default build/wine-prefix and build/wine32-prefix).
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
skipped=0
pass() { echo "PASS  $1"; passed=$((passed + 1)); }
fail() { echo "FAIL  $1: $2"; failed=$((failed + 1)); }
skip() { echo "SKIP  $1: $2"; skipped=$((skipped + 1)); }
finish() {
  echo "=== done in $((SECONDS - started))s"
  echo "$passed passed, $failed failed, $skipped skipped"
  [ "$failed" = 0 ]
  exit
}

# wine64 and wine32 in the project's own prefixes, made when missing (as for
# the Windows builds' test suites).
WINE64=$root/cmake/wine64-run.sh
WINE32=$root/cmake/wine32-run.sh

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
    ./examples/CMakeLists.txt ./examples/ExampleClient.c ./examples/ExampleClient.cpp ./examples/ExampleMessages.h \
    ./examples/ExampleServer.c ./examples/ExampleServer.cpp ./texforge.exe ./texinfo.exe |
    diff -u - "$folder.files" || return 1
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
# What texforge --help names: its options, its source extensions and the
# environment variables. The README.txt of the zip must name each.
help_words() {
  local help
  help=$(build/tool/texforge/texforge --help) || return 1
  grep -oE -- '(^|[[:space:]])-[a-z]+=?' <<<"$help" | sed 's/^[[:space:]]*//'
  sed -n 's/^Sources:\t//p' <<<"$help"
  grep -oE 'TEXFORGE_[A-Z]+' <<<"$help" | sort -u
}
readme_names_help() {
  local readme=$1 word missing=""
  for word in $(help_words); do
    grep -qF -- "$word" "$readme" || missing+=" $word"
  done
  [ -z "$missing" ] || { echo "README.txt does not name:$missing"; return 1; }
}
check "win32 zip's README.txt names every format, option and variable of --help" \
  readme_names_help "$work/win32/texforge-$version-win32/README.txt"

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
              /usr/lib/pkgconfig/OrvexMessage.pc /usr/lib/cmake/OrvexMessage/OrvexMessageConfig.cmake \
              /usr/lib/cmake/texforge/texforgeConfig.cmake /usr/lib/cmake/texforge/TexforgeTextures.cmake \
              /usr/share/man/man1/texforge.1.gz /usr/share/man/man1/texinfo.1.gz /usr/share/doc/texforge/README.md \
              /usr/share/doc/texforge/copyright /usr/share/doc/texforge/changelog.gz; do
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
# man finds the installed pages and renders them without a warning.
man_pages_render() {
  local page
  for page in texforge texinfo; do
    [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || { echo "man -w $page: $(man -w "$page")"; return 1; }
    MANWIDTH=80 man "$page" >"$work/man-$page.txt" 2>"$work/man-$page.errors" || return 1
    cat "$work/man-$page.txt" "$work/man-$page.errors"
    grep -q "^     $page — " "$work/man-$page.txt" && grep -q "^EXIT STATUS" "$work/man-$page.txt" &&
      [ ! -s "$work/man-$page.errors" ] || return 1
  done
}
check "man texforge and man texinfo render from the installed package" man_pages_render
# The .tar.gz holds the same manual pages and documents under its top folder.
tarball_docs() {
  local listing
  listing=$(tar -tzf "$out/texforge-$version-linux-x86_64.tar.gz") || return 1
  for file in share/man/man1/texforge.1.gz share/man/man1/texinfo.1.gz share/doc/texforge/README.md \
              share/doc/texforge/copyright share/doc/texforge/changelog.gz; do
    grep -q "^texforge-$version-linux-x86_64/$file$" <<<"$listing" || { echo "missing $file"; return 1; }
  done
}
check "the .tar.gz holds the manual pages and /share/doc/texforge" tarball_docs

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
# consumer_pkgconfig DIR COMPILER EXTENSION PACKAGE: the examples of one
# language, built through pkg-config PACKAGE.
consumer_pkgconfig() {
  local dir=$work/$1 compiler=$2 extension=$3 package=$4
  mkdir -p "$dir"
  # shellcheck disable=SC2046,SC2086 # the compiler and the flags are words
  $compiler "examples/ExampleServer.$extension" $(pkg-config --cflags --libs "$package") -o "$dir/server" &&
    $compiler "examples/ExampleClient.$extension" $(pkg-config --cflags --libs "$package") -o "$dir/client" &&
    run_pair "$dir"
}
step "outside consumers"
check "find_package(OrvexMessage) consumer builds and runs" consumer_cmake
check "pkg-config orvexmessage consumer (the C++ examples) builds and runs" \
  consumer_pkgconfig consumer-pkgconfig "g++ -std=c++17" cpp orvexmessage
check "pkg-config OrvexMessage consumer (the C examples) builds and runs" \
  consumer_pkgconfig consumer-c gcc c OrvexMessage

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
# Names with two dots that are no frames convert as the command line converts
# them, beside a real animation.
assets_two_dot_names() {
  local dir=$work/two-dots
  mkdir -p "$dir/src" "$dir/cli"
  for name in a.blend.tga diamond.white.tga water.00.tga water.01.tga; do
    cp examples/assets/textures/grass.tga "$dir/src/$name"
  done
  printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(two_dots NONE)' 'find_package(texforge 1 REQUIRED)' \
    'texforge_add_textures(t SOURCES a.blend.tga diamond.white.tga water.00.tga water.01.tga OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/data)' \
    >"$dir/src/CMakeLists.txt"
  cp "$dir"/src/*.tga "$dir/cli/" &&
    cmake -S "$dir/src" -B "$dir/build" -G Ninja >"$dir/configure.log" 2>&1 && cmake --build "$dir/build" >"$dir/build.log" 2>&1 &&
    TEXFORGE_REGISTRY=/dev/null texforge "$dir/cli" >/dev/null || { cat "$dir"/*.log; return 1; }
  for name in a.blend diamond.white water.00 water.01; do
    cmp "$dir/build/data/$name.paa" "$dir/cli/$name.paa" || return 1
  done
}
step "example asset project (Ninja, -j2)"
check "asset project configures and converts every texture" assets_first_build
check "second build does no work" assets_second_build
check "touching one source converts only that texture" assets_touch_one
check "TexInfo.bin limit applies with SIZE" assets_size_table
check "clean removes the textures" assets_clean
check "failing source stops the build with texforge's reason" assets_failing_source
check "names with two dots that are no frames build as the command line converts them" assets_two_dot_names

# --- the Windows zips' programs under wine -------------------------------------------
# zip_program PLATFORM NAME: a program of an unpacked zip.
zip_program() { echo "$work/$1/texforge-$version-$1/$2"; }
# wine_same_bytes PLATFORM WINE: the zip's texforge.exe converts samples to
# the same bytes as the installed Linux texforge.
wine_same_bytes() {
  local dir=$work/wine-$1 exe
  exe=$(zip_program "$1" texforge.exe)
  mkdir -p "$dir/linux" "$dir/windows"
  local source target
  for source in samples/checker.tga tests/fixtures/tga/gradient.tga; do
    cp "$source" "$dir/linux/" && cp "$source" "$dir/windows/"
  done
  for target in checker.pac checker.paa gradient.pac gradient.paa; do
    source=${target%.*}.tga
    (cd "$dir/linux" && TEXFORGE_REGISTRY=/dev/null texforge "$source" "$target") || return 1
    (cd "$dir/windows" && "$2" "$exe" "$source" "$target" </dev/null) || return 1
    cmp "$dir/linux/$target" "$dir/windows/$target" || return 1
  done
}
# wine_texinfo PLATFORM WINE ARGUMENTS...: the zip's texinfo.exe describes the
# textures wine_same_bytes made as the Linux texinfo does.
wine_texinfo() {
  local dir=$work/wine-$1 wine=$2 exe
  exe=$(zip_program "$1" texinfo.exe)
  shift 2
  (cd "$dir/linux" && texinfo "$@" >texinfo.out) &&
    (cd "$dir/windows" && "$wine" "$exe" "$@" </dev/null | tr -d '\r' >texinfo.out) &&
    diff -u "$dir/linux/texinfo.out" "$dir/windows/texinfo.out"
}
# Windows shells hand "*.pac" to the program as it stands: texinfo.exe
# expands it to what a shell makes of *.pac on Linux.
wine_texinfo_pattern() {
  local dir=$work/wine-$1 exe
  exe=$(zip_program "$1" texinfo.exe)
  (cd "$dir/linux" && texinfo --json *.pac >pattern.out) &&
    (cd "$dir/windows" && "$2" "$exe" --json "*.pac" </dev/null | tr -d '\r' >pattern.out) &&
    grep -q '"file": "gradient.pac"' "$dir/windows/pattern.out" &&
    diff -u "$dir/linux/pattern.out" "$dir/windows/pattern.out"
}
# The C examples of the zip, built with MinGW against its header and import
# library as its README says, exchange messages through its DLL.
wine_c_examples() {
  local dir=$work/wine-$1-examples top
  top=$(dirname "$(zip_program "$1" OrvexMessage.dll)")
  mkdir -p "$dir"
  cp "$top/OrvexMessage.dll" "$dir/" &&
    i686-w64-mingw32-gcc -I"$top" "$top/examples/ExampleServer.c" "$top/OrvexMessage.dll.a" -o "$dir/server.exe" &&
    i686-w64-mingw32-gcc -I"$top" "$top/examples/ExampleClient.c" "$top/OrvexMessage.dll.a" -o "$dir/client.exe" ||
    return 1
  export ORVEXMESSAGE_NAME_PREFIX="texforge-package-test-$$-"
  (cd "$dir" && timeout 120 "$2" server.exe </dev/null >server.out 2>&1) &
  local server=$!
  (cd "$dir" && timeout 120 "$2" client.exe 2000 </dev/null) || { kill "$server"; return 1; }
  wait "$server" && tr -d '\r' <"$dir/server.out" | grep -x "server: answered 2000 pings"
}
step "win64 zip under wine64"
check "win64 texforge.exe gives the same bytes as the Linux build" wine_same_bytes win64 "$WINE64"
check "win64 texinfo.exe describes them as the Linux build does" \
  wine_texinfo win64 "$WINE64" checker.pac gradient.paa
step "win32 zip under wine32"
if ! starts=$(bash scripts/starts-32bit.sh); then
  for label in "win32 texforge.exe" "win32 texinfo.exe" "win32 C examples"; do
    skip "$label under wine32" "32-bit programs ${starts#32-bit programs: }"
  done
else
  check "win32 texforge.exe gives the same bytes as the Linux build" wine_same_bytes win32 "$WINE32"
  check "win32 texinfo.exe describes them as the Linux build does" \
    wine_texinfo win32 "$WINE32" checker.pac gradient.paa
  check "win32 texinfo.exe --json \"*.pac\" expands the pattern" wine_texinfo_pattern win32 "$WINE32"
  check "win32 C examples exchange messages through the zip's OrvexMessage.dll" wine_c_examples win32 "$WINE32"
fi

finish
