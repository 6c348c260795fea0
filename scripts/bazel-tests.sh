#!/usr/bin/env bash
# The Bazel stage of the test command: builds the example workspace of
# bazel/ over some 200 generated textures with the texforge and texinfo of a
# build folder, locally, through an HTTP cache (nginx with WebDAV) and through
# Bazel's reference remote worker, both started here on 127.0.0.1 at free
# ports and stopped by their process ids at the end, whatever happened.
#   bash scripts/bazel-tests.sh [<build folder with texforge and texinfo>]
# TEXFORGE_BAZEL_TEXTURES=<n> builds n pictures instead of 200 (the figures of
# a large build are measured by hand so, with the same checks).
# Checks: the textures are byte-identical to a texforge folder run; after
# bazel clean every action is a cache hit, from the HTTP cache and from the
# worker; touch redoes nothing, a changed source one conversion, a changed
# table entry the split and the conversion of its texture, a new texforge
# every conversion; a texture the table limits has its limited size; a
# damaged source fails the build with texforge's reason and reaches no cache,
# and the build succeeds once it is mended.
# Without Bazel, nginx or a JDK (scripts/install-deps.sh test installs them)
# the stage says what it skips and why, and succeeds.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(cd "${1:-build/release}" && pwd)
started=$SECONDS

say() { echo "bazel stage: $*"; }
skip() {
  say "skipped: $*"
  exit 0
}
fail() {
  say "FAILED: $*"
  exit 1
}
# The seconds since a time of date +%s%N, with two decimals.
seconds_since() {
  local ns=$(($(date +%s%N) - $1))
  echo "$((ns / 1000000000)).$(printf '%02d' $((ns / 10000000 % 100)))"
}

worker_sources=/usr/src/bazel-bootstrap/src/tools/remote/src/main/java/com/google/devtools/build/remote/worker
bazel_jar=/usr/share/bazel/A-server.jar
command -v bazel >/dev/null || skip "no bazel on PATH (Debian's bazel-bootstrap is not installed)"
command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || skip "no nginx (the HTTP cache) installed"
command -v javac >/dev/null || skip "no javac (openjdk-17-jdk-headless) to compile the remote worker"
[ -d "$worker_sources" ] || skip "no $worker_sources (bazel-bootstrap-source is not installed)"
[ -f "$bazel_jar" ] || skip "no $bazel_jar, the classes the remote worker is compiled against"
nginx=$(command -v nginx || echo /usr/sbin/nginx)
texforge=$build/texforge/texforge
texinfo=$build/texforge/inspector/texinfo
[ -x "$texforge" ] && [ -x "$texinfo" ] || fail "no texforge and texinfo in $build (build the release preset first)"

work=$root/build/bazel-stage
rm -rf "$work"
mkdir -p "$work"
cp -r bazel "$work/rules"
ws=$work/rules/example
cp "$texforge" "$texinfo" "$ws/tools/"

# --- Servers: stopped by their ids whatever happens.
nginx_pid=""
worker_pid=""
bazel_started=0
stop_all() {
  if [ "$bazel_started" = 1 ]; then
    (cd "$ws" && bazel "${startup[@]}" shutdown) >/dev/null 2>&1 || true
  fi
  for pid in $nginx_pid $worker_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap stop_all EXIT
trap 'exit 1' INT TERM

# A port no one listens on now, chosen by the kernel.
free_port() {
  perl -MIO::Socket::INET -e 'print IO::Socket::INET->new(Listen => 1, LocalAddr => "127.0.0.1", LocalPort => 0)->sockport'
}
# Waits up to 60 s for a server to accept connections on port.
wait_for_port() {
  local port=$1 name=$2 pid=$3
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || fail "$name ended before it listened (log in $work)"
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    sleep 0.1
  done
  fail "$name does not listen on 127.0.0.1:$port"
}

# nginx as a WebDAV store: Bazel's HTTP cache protocol is GET and PUT of
# /ac/<digest> and /cas/<digest>.
mkdir -p "$work/nginx/cache" "$work/nginx/tmp"
cache_port=$(free_port)
{
  [ -f /usr/lib/nginx/modules/ngx_http_dav_ext_module.so ] &&
    echo "load_module /usr/lib/nginx/modules/ngx_http_dav_ext_module.so;"
  [ "$(id -u)" = 0 ] && echo "user $(id -un) $(id -gn);"
  cat <<EOF
daemon off;
worker_processes 2;
error_log $work/nginx/error.log;
pid $work/nginx/nginx.pid;
events { worker_connections 256; }
http {
  access_log off;
  client_body_temp_path $work/nginx/tmp;
  client_max_body_size 0;
  server {
    listen 127.0.0.1:$cache_port;
    root $work/nginx/cache;
    location / {
      dav_methods PUT DELETE;
      create_full_put_path on;
      dav_access user:rw;
    }
  }
}
EOF
} >"$work/nginx/nginx.conf"
"$nginx" -c "$work/nginx/nginx.conf" -p "$work/nginx" -e "$work/nginx/error.log" &
nginx_pid=$!
wait_for_port "$cache_port" nginx "$nginx_pid"

# The remote worker, compiled from Debian's Bazel sources against the classes
# of Bazel's own server jar.
compile_start=$(date +%s%N)
mkdir -p "$work/worker/classes" "$work/worker/work" "$work/worker/cas"
javac -nowarn -proc:none -cp "$bazel_jar" -d "$work/worker/classes" \
  "$worker_sources"/*.java "$worker_sources"/http/*.java 2>"$work/worker/javac.log" ||
  fail "the remote worker does not compile: $(tail -5 "$work/worker/javac.log")"
say "remote worker compiled in $(seconds_since "$compile_start") s"
worker_port=$(free_port)
java -cp "$work/worker/classes:$bazel_jar" com.google.devtools.build.remote.worker.RemoteWorker \
  --listen_port="$worker_port" --work_path="$work/worker/work" --cas_path="$work/worker/cas" \
  >"$work/worker/worker.log" 2>&1 &
worker_pid=$!
wait_for_port "$worker_port" "the remote worker" "$worker_pid"
say "nginx (pid $nginx_pid) on 127.0.0.1:$cache_port, remote worker (pid $worker_pid) on 127.0.0.1:$worker_port"

# --- The textures: 200 of 64 x 64 (some below a subfolder), an animation of
# three frames, one 256 x 256 that the table limits to 64.
count=${TEXFORGE_BAZEL_TEXTURES:-200}
mkdir -p "$ws/textures/sub" "$ws/limits"
pictures=()
for i in $(seq 0 $((count - 1))); do
  folder=$ws/textures
  [ $((i % 10)) = 0 ] && folder=$ws/textures/sub
  pictures+=("$folder/t$i.tga" 64 "$i")
done
pictures+=("$ws/textures/water.00.tga" 64 500 "$ws/textures/water.01.tga" 64 501 "$ws/textures/water.02.tga" 64 502)
pictures+=("$ws/textures/limited.tga" 256 600)
perl scripts/make-test-textures.pl "${pictures[@]}"
conversions=$((count + 2)) # the pictures, the animation run, limited
# TexInfo.bin: limited.paa to 64; t5.paa to 32, the entry changed below.
write_table() {
  perl -e 'binmode STDOUT; print pack("a32 s< s< l<", $ARGV[$_], 0, $ARGV[$_ + 1], 0) for grep { $_ % 2 == 0 } 0 .. $#ARGV' \
    "$@" >"$ws/limits/TexInfo.bin"
}
write_table limited.paa 64 t5.paa 32 t7.paa 0

# --- What texforge itself makes of the folder: the bytes to match.
t0=$(date +%s%N)
(cd "$ws" && "$texforge" -size=512 -texinfo=limits/TexInfo.bin -out="$work/reference" textures) \
  >"$work/reference.log" 2>&1 || fail "texforge textures failed: $(tail -5 "$work/reference.log")"
say "texforge textures (plain, no Bazel): $(seconds_since "$t0") s"

startup=(--output_user_root="$work/bazel-root" --nohome_rc)
bazel_started=1
log=$work/bazel.log
# Runs bazel in the workspace, its output in $log and in $out; the status is
# returned.
bazel_run() {
  set +e
  out=$(cd "$ws" && bazel "${startup[@]}" "$@" 2>&1)
  local status=$?
  set -e
  printf '%s\n' "=== bazel $*" "$out" >>"$log"
  return $status
}
build() {
  bazel_run build "$@" //:textures || fail "bazel build $* failed: $(printf '%s' "$out" | tail -15)"
}
# The spawns of the last build: executed (run here or on the worker) and
# served from a cache, from Bazel's summary line such as
# "INFO: 203 processes: 1 internal, 202 linux-sandbox." or
# "... 202 remote cache hit, 1 internal.".
count_spawns() {
  local line rest part count
  line=$(printf '%s\n' "$out" | grep -E '^INFO: [0-9]+ process' | tail -1)
  rest=${line#*process}
  rest=${rest#es}
  rest=${rest#:}
  executed=0
  hits=0
  IFS=',' read -ra parts <<<"${rest%.}"
  for part in "${parts[@]}"; do
    count=$(echo "$part" | grep -oE '[0-9]+' | head -1)
    [ -n "$count" ] || continue
    case "$part" in
      *internal) ;;
      *cache\ hit) hits=$((hits + count)) ;;
      *) executed=$((executed + count)) ;;
    esac
  done
}
expect_spawns() {
  local what=$1 want_executed=$2 want_hits=$3
  count_spawns
  [ "$executed" = "$want_executed" ] && [ "$hits" = "$want_hits" ] ||
    fail "$what: $executed actions executed and $hits cache hits, expected $want_executed and $want_hits"
  say "$what: $executed executed, $hits from cache"
}
bin() { (cd "$ws" && bazel "${startup[@]}" info bazel-bin 2>/dev/null); }
# Every texture of the build equals texforge's own, and there are no others.
same_as_reference() {
  local bindir made
  bindir=$(bin)/textures
  made=$(cd "$bindir" && find . -type f | sort)
  [ "$made" = "$(cd "$work/reference" && find . -type f | sort)" ] ||
    fail "$1: the build made other files than texforge: $(diff <(echo "$made") <(cd "$work/reference" && find . -type f | sort) | head)"
  for f in $made; do
    cmp -s "$bindir/$f" "$work/reference/$f" || fail "$1: $f differs from texforge's own"
  done
  say "$1: $(echo "$made" | wc -l) textures byte-identical to texforge textures"
}
# build, and the time it took in seconds with two decimals in $elapsed.
timed_build() {
  local t0
  t0=$(date +%s%N)
  build "$@"
  elapsed=$(seconds_since "$t0")
}

http=(--config=http-cache --remote_cache="http://127.0.0.1:$cache_port/textures")
remote=(--config=remote --remote_executor="grpc://127.0.0.1:$worker_port")

# 1. Built here, then the counts of what each change redoes.
timed_build
expect_spawns "first build (${elapsed} s)" $((conversions + 1)) 0
same_as_reference "first build"
limited=$("$texinfo" "$(bin)/textures/limited.paa" | grep -m1 'level 0:')
[[ "$limited" == *" 64x64,"* ]] || fail "limited.paa is not limited to 64 by the table: $limited"
say "limited.paa comes out at 64x64 (256x256 source, table entry 64)"

touch "$ws"/textures/*.tga "$ws"/textures/sub/*.tga "$ws/limits/TexInfo.bin"
build
expect_spawns "touch" 0 0

perl scripts/make-test-textures.pl "$ws/textures/t3.tga" 64 1003
build
expect_spawns "one changed source" 1 0

write_table limited.paa 64 t5.paa 16 t7.paa 0
build
expect_spawns "one changed table entry (t5.paa), with the split" 2 0

printf '\0' >>"$ws/tools/texforge" # another program to the cache: every texture again
build
expect_spawns "a new texforge" "$conversions" 0
cp "$texforge" "$ws/tools/texforge"
write_table limited.paa 64 t5.paa 32 t7.paa 0
perl scripts/make-test-textures.pl "$ws/textures/t3.tga" 64 3

# 2. The HTTP cache: filled by one build, then a clean build served from it.
bazel_run clean
build "${http[@]}"
expect_spawns "through the HTTP cache, first" $((conversions + 1)) 0
bazel_run clean
timed_build "${http[@]}"
expect_spawns "after bazel clean, from the HTTP cache (${elapsed} s)" 0 $((conversions + 1))
same_as_reference "from the HTTP cache"

# 3. The remote worker: every action runs there, then a clean build is served
# from its cache.
bazel_run clean
timed_build "${remote[@]}"
expect_spawns "on the remote worker (${elapsed} s)" $((conversions + 1)) 0
same_as_reference "on the remote worker"
bazel_run clean
timed_build "${remote[@]}"
expect_spawns "after bazel clean, from the remote worker's cache (${elapsed} s)" 0 $((conversions + 1))

# 4. A damaged source fails its action with texforge's reason, and no result
# of it reaches the cache: after bazel clean it fails again, not served from
# the cache. Mended, the build succeeds.
head -c 1000 "$ws/textures/t1.tga" >"$ws/textures/damaged.tga"
for attempt in "damaged source fails" "after bazel clean, it fails again"; do
  [ "$attempt" = "damaged source fails" ] || bazel_run clean
  # --keep_going: the other actions finish, so that what is left in the
  # output folder is the failed action's alone.
  if bazel_run build "${http[@]}" --keep_going //:textures; then
    fail "$attempt: a damaged source built"
  fi
  reason=$(printf '%s\n' "$out" | grep -m1 '^texforge: textures/damaged.tga: ' || true)
  [ -n "$reason" ] || fail "$attempt: texforge's reason is not in Bazel's output: $(printf '%s' "$out" | tail -8)"
  say "$attempt: $reason"
done
[ ! -e "$(bin)/textures/damaged.paa" ] || fail "the failed conversion left damaged.paa"
leftovers=$(find "$(bin)/textures" -type f ! -name '*.paa' ! -name '*.pac')
[ -z "$leftovers" ] || fail "the failed conversion left files behind: $leftovers"
perl scripts/make-test-textures.pl "$ws/textures/damaged.tga" 64 700
build "${http[@]}"
say "mended, the build succeeds: $(printf '%s\n' "$out" | grep -E '^INFO: [0-9]+ process' | tail -1)"
rm "$ws/textures/damaged.tga"

# 5. A cache that is down only slows the build.
bazel_run clean
build --config=http-cache --remote_cache="http://127.0.0.1:$(free_port)/textures"
expect_spawns "with the HTTP cache down" $((conversions + 1)) 0
[[ "$out" == *"WARNING: Reading from Remote Cache"* ]] || fail "no warning about the HTTP cache that is down"
say "with the HTTP cache down, Bazel warns and converts here"

server_pid=$(cd "$ws" && bazel "${startup[@]}" info server_pid 2>/dev/null)
say "Bazel server peak memory: $(grep VmHWM "/proc/$server_pid/status" | tr -s ' ' | cut -d' ' -f2-)"
say "passed in $((SECONDS - started)) s (log: $log)"
