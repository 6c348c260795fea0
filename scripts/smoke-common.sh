# Shared by the smoke runs that compare another build of texforge with the
# native (release) build: the comparison itself and the compared cases. The sourcing script sets root, native, work and fixtures, and defines
# run_other DIR ARGS..., which runs its build inside DIR and leaves the console
# output in DIR.out and the exit status in DIR.status.

source "$root/scripts/script-report.sh"

# run_native DIR ARGS...: the native build, leaving the same two files.
run_native() {
  local dir=$1; shift
  (cd "$dir" && "$native" "$@" </dev/null >"$dir.out" 2>&1; echo $? >"$dir.status")
}

# Both runs end with the same status (the expected one unless it is "native"),
# print the same lines and leave the same files with the same bytes.
compare_runs() {
  local label=$1 expected=$2 native_dir=$3 other_dir=$4
  local native_status other_status
  native_status=$(cat "$native_dir.status")
  other_status=$(cat "$other_dir.status")
  if [ "$other_status" != "$native_status" ]; then
    fail "$label" "exit status $other_status, native $native_status"
  elif [ "$expected" != native ] && [ "$other_status" != "$expected" ]; then
    fail "$label" "exit status $other_status, expected $expected"
  elif ! diff -u "$native_dir.out" "$other_dir.out" >"$other_dir.diff"; then
    fail "$label" "console output differs from native, see $other_dir.diff"
  elif ! diff -r --no-dereference "$native_dir" "$other_dir" >"$other_dir.diff"; then
    fail "$label" "files differ from native, see $other_dir.diff"
  else
    rm -f "$other_dir.diff"
    return 0
  fi
  return 1
}

# --- inputs ------------------------------------------------------------------
setup_empty() { :; }
setup_gradient() { cp "$fixtures/gradient.tga" "$1/"; }
setup_gif() { cp "$root/tests/fixtures/gif/rose.gif" "$1/"; }
# Matches for scan/*.tga: a.tga, B.TGA and the folder sub.tga (entered, and then
# offered as a file, which fails); other/ and the non-TGA names are left alone.
setup_scan_tree() {
  mkdir -p "$1/scan/sub.tga" "$1/scan/other"
  cp "$fixtures/gradient.tga" "$1/scan/a.tga"
  cp "$fixtures/gradient.tga" "$1/scan/B.TGA"
  cp "$fixtures/gradient.tga" "$1/scan/sub.tga/e.tga"
  cp "$fixtures/gradient.tga" "$1/scan/other/f.tga"
  cp "$fixtures/gradient.tga" "$1/scan/d.tga.bak"
  : >"$1/scan/notes.txt"
}

# A link to a folder elsewhere is entered like a folder; a link back to a
# folder the scan is inside is not, so the scan ends.
setup_link_tree() {
  mkdir -p "$1/tree/inner" "$1/elsewhere"
  cp "$fixtures/gradient.tga" "$1/tree/inner/x.tga"
  cp "$fixtures/gradient.tga" "$1/elsewhere/y.tga"
  ln -s ../../elsewhere "$1/tree/inner/ext"
  ln -s .. "$1/tree/inner/back"
}
check_link_names() {
  grep -qx "Scanning folder tree/inner/ext" "$1" && ! grep -q "inner/back" "$1"
}

# The scan must have matched names the way the native build does: checked on
# the other build's transcript itself, not only against native (on Windows it
# is Windows' own matching).
check_scan_names() {
  grep -qx "Scanning folder scan/sub.tga" "$1" && grep -q "scan/a.tga" "$1" && grep -q "scan/B.TGA" "$1" &&
    ! grep -q "other\|f\.tga\|d\.tga\.bak\|notes" "$1"
}

# --- runs compared against the native build -----------------------------------
# label | input setup | texforge arguments ('/' separators) | exit status
# ("native": whatever the native build returns) | optional check of the
# other build's console output
compared_cases=(
  "usage and exit status 1 without arguments|setup_empty||1"
  "TGA -> TGA with -size=32|setup_gradient|gradient.tga small.tga -size=32|0"
  "folder scan with a wildcard pattern|setup_scan_tree|scan/*.tga|native|check_scan_names"
  "folder scan follows folder links but not a link loop|setup_link_tree|tree|native|check_link_names"
  "TGA -> PAA with -size=64|setup_gradient|gradient.tga out.paa -size=64|0"
  "TGA -> PAC with -size=64|setup_gradient|gradient.tga out.pac -size=64|0"
  "GIF -> PAC|setup_gif|rose.gif rose.pac|0"
)

# run_compared_cases NAME: every compared case, the other build's runs under
# $work/NAME.
run_compared_cases() {
  local name=$1 index=0 row label setup arguments expected check native_dir other_dir argv
  step "compared runs"
  for row in "${compared_cases[@]}"; do
    IFS='|' read -r label setup arguments expected check <<<"$row"
    index=$((index + 1))
    native_dir=$work/native/$index
    other_dir=$work/$name/$index
    mkdir -p "$native_dir" "$other_dir"
    "$setup" "$native_dir"
    "$setup" "$other_dir"
    read -r -a argv <<<"$arguments"
    TEXFORGE_REGISTRY=/dev/null run_native "$native_dir" "${argv[@]}"
    TEXFORGE_REGISTRY=/dev/null run_other "$other_dir" "${argv[@]}"
    if [ -n "$check" ] && ! "$check" "$other_dir.out"; then
      fail "$label" "unexpected console output, see $other_dir.out"
    elif compare_runs "$label" "$expected" "$native_dir" "$other_dir"; then
      pass "$label"
    fi
  done
}
