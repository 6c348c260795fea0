#!/usr/bin/env bash
# One benchmark run, one table (Markdown, on standard output).
#
# Has install-deps.sh install its yardsticks from Debian (pngquant,
# ImageMagick, netpbm, djpeg, zlib, gzip, GNU time), builds the bench preset, makes a 2048 x 2048 picture with
# photographic-like content and an alpha channel from fixed seeds (ImageMagick's
# plasma fractal), and measures on it, in one run:
#   - whole-process TGA -> PAC (classic and -best), TGA -> PAA and PAC -> TGA: wall time and peak
#     memory, beside pngquant --speed 10, pngquant at its default speed and
#     ImageMagick's Floyd-Steinberg 256 colours on the same picture as PNG;
#     -best and pngquant's default speed again on one thread each;
#   - TGA -> PAA beside gzip -6 of the 4:4:4:4 words of every level of it;
#   - a run on one 16 x 16 texture at the default thread count beside the
#     same at TEXFORGE_THREADS=1: what a run costs beyond its conversions;
#   - PNG -> PAA and JPEG -> PAC: wall time and peak memory, and the share of
#     the decoding (the run less the same conversion from a TGA of the same
#     texels) beside pngtopam and djpeg decoding the same file;
#   - a folder of 300 textures to PAA at TEXFORGE_THREADS=1 and at the default;
#   - a folder of real textures of mixed sizes (every TGA of Debian's OpenArena
#     textures, 28 x 28 to 512 x 512, and the mosaic's 16 enlarged to
#     1024 x 1024 and 2048 x 2048) to PAA at TEXFORGE_THREADS=1 and at the default, by
#     turns: the speed-up per usable processor;
#   - a folder of 32 textures of 4096 x 4096 to PAA at 1, 2 and 64 threads
#     under TEXFORGE_MEMORY=512M: peak memory of each, and whether the 2- and
#     64-thread textures are byte-identical to the 1-thread ones;
#   - the memory budget as a bound of the process: 12 textures of 2048 x 2048
#     under TEXFORGE_MEMORY=160M and 20 of 4096 x 4096 under 512M, each folder
#     at 2, 15, 32 and 64 threads: peak memory against the budget plus 64 MiB,
#     and whether the textures are byte-identical to the 2-thread ones;
#   - LZSS encode and decode on the real levels of the picture and of a mosaic
#     of 16 real game textures (Debian's OpenArena textures), beside zlib -6,
#     zlib -1 and inflate, each run by turns with its yardstick (bench_lzss);
#   - the default thread count under taskset -c 0-1 (texforge names it in its
#     warning about an unusable TEXFORGE_THREADS).
# Whole processes count their best of three runs, folders one run each. Run it
# on a quiet machine: wall times are as noisy as the machine is busy.
#
# Usage: scripts/bench.sh [work folder]   (default build/bench/run; emptied first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The yardsticks and the build's packages, from install-deps.sh's own list
# (it installs only what is missing, so a prepared machine needs no root).
bash scripts/install-deps.sh bench >&2

cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" --target texforge bench_lzss >/dev/null

work=${1:-$root/build/bench/run}
rm -rf "$work"
mkdir -p "$work/folder"
texforge=$root/build/bench/texforge/texforge
bench_lzss=$root/build/bench/bench/bench_lzss
# Debian's ImageMagick by its own name, whatever else answers to "convert".
magick=$(command -v convert-im6.q16 || command -v convert)
# No machine setting: no size table, every texture keeps its size.
export TEXFORGE_REGISTRY=$work/no-registry.reg

# The picture: plasma colours (seed 1) under an alpha plasma (seed 2) steepened
# into opaque areas, transparent holes and soft edges between them.
picture=$work/picture.tga
"$magick" -seed 1 -size 2048x2048 plasma:fractal \
  \( -seed 2 -size 2048x2048 plasma:fractal -colorspace gray -sigmoidal-contrast 15x25% \) \
  -alpha off -compose CopyOpacity -composite -depth 8 -compress none "TGA:$picture"
"$magick" "$picture" "$work/picture.png"
# The picture as an opaque JPEG, and djpeg's decoding of it as a TGA: the
# conversion from it costs what the JPEG one costs less the decoding.
"$magick" "$picture" -alpha off -quality 90 "$work/picture.jpg"
djpeg -targa "$work/picture.jpg" >"$work/picture-jpeg.tga"

# A folder of 300 textures of 256 x 256: tiles of the picture, of the picture
# shifted by half a tile, mirrored both ways and transposed.
"$magick" "$picture" -crop 256x256 +repage -depth 8 -compress none "$work/folder/a%02d.tga"
"$magick" "$picture" -roll +128+128 -crop 256x256 +repage -depth 8 -compress none "$work/folder/b%02d.tga"
"$magick" "$picture" -flip -crop 256x256 +repage -depth 8 -compress none "$work/folder/c%02d.tga"
"$magick" "$picture" -flop -crop 256x256 +repage -depth 8 -compress none "$work/folder/d%02d.tga"
"$magick" "$picture" -transpose -crop 256x256 +repage -depth 8 -compress none "$work/folder/e%02d.tga"
rm -f "$work"/folder/e{44..63}.tga

# timed COMMAND...: runs the command under GNU time for its peak memory and
# sets s (wall seconds, to the tenth of a millisecond: GNU time's own %e
# rounds to 10 ms, 3 % of a 0.3-s job) and kib (peak memory); fails as the
# command does.
timed() {
  local start=${EPOCHREALTIME/,/.} end
  /usr/bin/time -f "%M" -o "$work/time.txt" "$@" >/dev/null 2>&1 || return 1
  end=${EPOCHREALTIME/,/.}
  s=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
  read -r kib <"$work/time.txt"
}
# ms SECONDS: the same in milliseconds, to a tenth.
ms() { awk -v a="$1" 'BEGIN { printf "%.1f", a * 1000 }'; }

# measure RUNS COMMAND...: runs the command (after removing $work/out.*, so that
# texforge never finds its destination up to date) and sets seconds (best
# wall time) and peak (MiB, of that run).
measure() {
  local runs=$1
  shift
  seconds=
  peak=
  for ((i = 0; i < runs; i++)); do
    rm -f "$work"/out.* "$work"/folder/*.paa
    timed "$@" || {
      echo "failed: $*" >&2
      exit 1
    }
    if [ -z "$seconds" ] || awk -v a="$s" -v b="$seconds" 'BEGIN { exit !(a < b) }'; then
      seconds=$s
      peak=$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }')
    fi
  done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
mib() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1048576 }'; }

measure 3 "$texforge" "$picture" "$work/out.pac"
pac_s=$seconds pac_peak=$peak
measure 3 "$texforge" -best "$picture" "$work/out.pac"
best_s=$seconds best_peak=$peak
"$texforge" "$picture" "$work/picture.pac" >/dev/null
measure 3 "$texforge" "$picture" "$work/out.paa"
paa_s=$seconds paa_peak=$peak
measure 3 "$texforge" "$work/picture.pac" "$work/out.tga"
tga_s=$seconds tga_peak=$peak
"$magick" -size 16x16 xc:red -depth 8 -compress none "TGA:$work/tiny.tga"
measure 20 "$texforge" "$work/tiny.tga" "$work/out.paa"
tiny_s=$seconds
measure 20 env TEXFORGE_THREADS=1 "$texforge" "$work/tiny.tga" "$work/out.paa"
tiny1_s=$seconds
measure 3 env OMP_NUM_THREADS=1 pngquant --speed 10 256 --force --output "$work/out.fast.png" "$work/picture.png"
pq10_s=$seconds pq10_peak=$peak
measure 3 env TEXFORGE_THREADS=1 "$texforge" "$picture" "$work/out.pac"
pac1_s=$seconds
measure 3 pngquant 256 --force --output "$work/out.default.png" "$work/picture.png"
pq_s=$seconds pq_peak=$peak
measure 3 "$magick" "$work/picture.png" -dither FloydSteinberg -colors 256 "$work/out.magick.png"
im_s=$seconds im_peak=$peak
# -best against pngquant's default speed, both on one thread.
measure 3 env TEXFORGE_THREADS=1 "$texforge" -best "$picture" "$work/out.pac"
best1_s=$seconds
measure 3 env OMP_NUM_THREADS=1 pngquant 256 --force --output "$work/out.default.png" "$work/picture.png"
pq1_s=$seconds

measure 3 "$texforge" "$work/picture.png" "$work/out.paa"
png_s=$seconds png_peak=$peak
measure 3 pngtopam -alphapam "$work/picture.png"
pngtopam_s=$seconds
measure 3 "$texforge" "$work/picture.jpg" "$work/out.pac"
jpg_s=$seconds jpg_peak=$peak
measure 3 "$texforge" "$work/picture-jpeg.tga" "$work/out.pac"
jpgtga_s=$seconds
measure 3 djpeg "$work/picture.jpg"
djpeg_s=$seconds
png_decode=$(awk -v a="$png_s" -v b="$paa_s" 'BEGIN { d = a - b; printf "%.3f", (d > 0 ? d : 0) }')
jpg_decode=$(awk -v a="$jpg_s" -v b="$jpgtga_s" 'BEGIN { d = a - b; printf "%.3f", (d > 0 ? d : 0) }')

# The mosaic: the first 16 textures of 512 x 512 of the OpenArena pack, by
# name, four by four. Real textures pack worse than the plasma, with more and
# shorter matches.
oa_pack=/usr/share/games/openarena/baseoa/pak4-textures.pk3
mkdir -p "$work/oa"
mapfile -t oa_names < <(unzip -l "$oa_pack" | awk '$4 ~ /\.tga$/ && $1 == 1048620 { print $4 }' | sort | head -16)
unzip -q -j -o "$oa_pack" "${oa_names[@]}" -d "$work/oa"
mapfile -t oa_files < <(printf '%s\n' "${oa_names[@]}" | sed "s#.*/#$work/oa/#")
mosaic=$work/mosaic.tga
"$magick" \( "${oa_files[@]:0:4}" +append \) \( "${oa_files[@]:4:4}" +append \) \( "${oa_files[@]:8:4}" +append \) \
  \( "${oa_files[@]:12:4}" +append \) -append -depth 8 -compress none "TGA:$mosaic"

# The real folder: every TGA of the pack, and the mosaic's 16 enlarged, 6 to
# 2048 x 2048 and 10 to 1024 x 1024, as a game's larger textures are.
mkdir -p "$work/real"
unzip -q -j -o "$oa_pack" '*.tga' -d "$work/real"
for ((k = 0; k < 16; k++)); do
  edge=$((k < 6 ? 2048 : 1024))
  "$magick" "${oa_files[$k]}" -resize "${edge}x${edge}" -depth 8 -compress none \
    "TGA:$work/real/large$k-$(basename "${oa_files[$k]}")"
done
real_count=$(ls "$work/real" | grep -c '\.tga$')
real_mb=$(cat "$work"/real/*.tga | wc -c | awk '{ printf "%.0f", $1 / 1e6 }')
# real_run THREADS: one run of the folder, its wall time in real_s.
real_run() {
  rm -f "$work"/real/*.paa
  timed env ${1:+TEXFORGE_THREADS=$1} "$texforge" "$work/real" || { echo "failed: the real folder" >&2; exit 1; }
  real_s=$s
}
real1_best= realn_best=
for ((i = 0; i < 3; i++)); do
  real_run 1
  [ -z "$real1_best" ] || awk -v a="$real_s" -v b="$real1_best" 'BEGIN { exit !(a < b) }' && real1_best=$real_s
  real_run ""
  [ -z "$realn_best" ] || awk -v a="$real_s" -v b="$realn_best" 'BEGIN { exit !(a < b) }' && realn_best=$real_s
done
usable_cpus=$(nproc)
real_speedup=$(ratio "$real1_best" "$realn_best")
real_per_core=$(awk -v a="$real_speedup" -v n="$usable_cpus" 'BEGIN { printf "%.2f", a / n }')

"$bench_lzss" "$picture" 1 --paa-words "$work/paa-words" >/dev/null
measure 3 gzip -6 -k -f "$work/paa-words"
gz_s=$seconds

export TEXFORGE_THREADS=1
measure 1 "$texforge" "$work/folder"
one_s=$seconds one_peak=$peak
unset TEXFORGE_THREADS
measure 1 "$texforge" "$work/folder"
all_s=$seconds all_peak=$peak

# 32 textures of 4096 x 4096: the picture enlarged, in four positions, each
# under eight names. The memory budget lets about two such conversions run
# at once, whatever the thread count.
mkdir -p "$work/large"
for k in 0 1 2 3; do
  "$magick" "$picture" -resize 4096x4096 -roll +$((k * 512))+$((k * 256)) -depth 8 -compress none \
    "TGA:$work/large/base$k.tga"
  for n in 0 1 2 3 4 5 6 7; do ln "$work/large/base$k.tga" "$work/large/t$k$n.tga"; done
  rm "$work/large/base$k.tga"
done
large_run() {
  rm -f "$work"/large/*.paa
  TEXFORGE_MEMORY=512M TEXFORGE_THREADS=$1 /usr/bin/time -f "%e %M" -o "$work/time.txt" \
    "$texforge" "$work/large" >/dev/null 2>&1 || { echo "failed: large folder at $1 threads" >&2; exit 1; }
  read -r s kib <"$work/time.txt"
  large_s=$s large_peak=$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }')
  large_sum=$(cat "$work"/large/*.paa | sha256sum | cut -c1-16)
}
# Called in this shell, not in a command substitution: its figures are
# variables of this shell.
large_run 1; large1_sum=$large_sum large1_s=$large_s large1_peak=$large_peak
large_run 2; large2_sum=$large_sum large2_s=$large_s large2_peak=$large_peak
large_run 64; large64_sum=$large_sum large64_s=$large_s large64_peak=$large_peak

# The thread count texforge takes by default on two processors; the warning
# about an unusable TEXFORGE_THREADS names it.
two_cpu_threads=$(TEXFORGE_THREADS=unusable taskset -c 0-1 "$texforge" "$picture" "$work/out.pac" 2>&1 >/dev/null |
  sed -n 's/.*; using \([0-9]*\) threads$/\1/p')
same() { [ "$1" = "$large1_sum" ] && echo "identical to 1 thread" || echo "DIFFERENT from 1 thread"; }

# The budget bounds the whole process: whatever the thread count, the peak
# stays within the budget and 64 MiB for code, stacks and small blocks. Twelve
# textures of 2048 x 2048 (the picture in three positions, four names each)
# under 160M, twenty of 4096 x 4096 (the large ones, five names each) under 512M.
mkdir -p "$work/budget2048" "$work/budget4096"
for k in 0 1 2; do
  "$magick" "$picture" -roll +$((k * 512))+$((k * 256)) -depth 8 -compress none "TGA:$work/budget2048/base$k.tga"
  for n in 0 1 2 3; do ln "$work/budget2048/base$k.tga" "$work/budget2048/t$k$n.tga"; done
  rm "$work/budget2048/base$k.tga"
done
for k in 0 1 2 3; do
  for n in 0 1 2 3 4; do ln "$work/large/t${k}0.tga" "$work/budget4096/t$k$n.tga"; done
done
# budget_rows FOLDER MEMORY: one table row per thread count.
budget_rows() {
  local folder=$1 memory=$2 bound reference= threads s kib peak sum verdict
  bound=$(($(echo "$memory" | tr -d M) + 64))
  for threads in 2 15 32 64; do
    rm -f "$work/$folder"/*.paa
    TEXFORGE_MEMORY=$memory TEXFORGE_THREADS=$threads /usr/bin/time -f "%e %M" -o "$work/time.txt" \
      "$texforge" "$work/$folder" >/dev/null 2>&1 || { echo "failed: $folder at $threads threads" >&2; exit 1; }
    read -r s kib <"$work/time.txt"
    peak=$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }')
    sum=$(cat "$work/$folder"/*.paa | sha256sum | cut -c1-16)
    if [ -z "$reference" ]; then
      reference=$sum verdict="the reference"
    elif [ "$sum" = "$reference" ]; then
      verdict="identical to 2 threads"
    else
      verdict="DIFFERENT from 2 threads"
    fi
    echo "| $(ls "$work/$folder" | grep -c '\.tga$') textures of ${folder#budget} x ${folder#budget} -> PAA, TEXFORGE_MEMORY=$memory, $threads threads | $s s, peak $peak MiB, $verdict | the budget + 64 MiB: $bound MiB | $(ratio "$peak" "$bound") | <= 1.0 |"
  done
}
budget_table=$(budget_rows budget2048 160M; budget_rows budget4096 512M)

tga_mib=$(mib "$picture")
folder_mb=$(cat "$work"/folder/*.tga | wc -c | awk '{ printf "%.0f", $1 / 1e6 }')
load=$(cut -d' ' -f1-3 /proc/loadavg)

echo "texforge benchmark: 2048 x 2048 plasma picture with alpha (seeds 1 and 2), $(nproc) hardware threads, load average $load at the end"
echo
echo "| job | figure | yardstick | ratio | goal |"
echo "|---|---|---|---|---|"
echo "| TGA -> PAC | $pac_s s, peak $pac_peak MiB | pngquant --speed 10 256, one thread: $pq10_s s, $pq10_peak MiB | $(ratio "$pac_s" "$pq10_s") | <= 0.30 |"
echo "| TGA -> PAC, one thread | $pac1_s s | pngquant --speed 10 256, one thread: $pq10_s s | $(ratio "$pac1_s" "$pq10_s") | <= 0.40 |"
echo "| TGA -> PAC | $pac_s s | pngquant 256 (default speed): $pq_s s, $pq_peak MiB | $(ratio "$pac_s" "$pq_s") | |"
echo "| TGA -> PAC | $pac_s s | ImageMagick -dither FloydSteinberg -colors 256: $im_s s, $im_peak MiB | $(ratio "$pac_s" "$im_s") | |"
echo "| TGA -> PAC -best | $best_s s, peak $best_peak MiB | pngquant --speed 10 256, one thread: $pq10_s s | $(ratio "$best_s" "$pq10_s") | <= 1.0 |"
echo "| TGA -> PAC -best | $best_s s | pngquant 256 (default speed), one thread: $pq1_s s | $(ratio "$best_s" "$pq1_s") | <= 0.30 |"
echo "| TGA -> PAC -best | $best_s s | pngquant 256 (default speed): $pq_s s | $(ratio "$best_s" "$pq_s") | |"
echo "| TGA -> PAC -best, one thread | $best1_s s | pngquant 256 (default speed), one thread: $pq1_s s | $(ratio "$best1_s" "$pq1_s") | <= 0.6 |"
echo "| TGA -> PAA | $paa_s s, peak $paa_peak MiB | gzip -6 of its level words ($(mib "$work/paa-words") MiB): $gz_s s | $(ratio "$paa_s" "$gz_s") | <= 0.45 |"
echo "| PAC -> TGA | $tga_s s, peak $tga_peak MiB | | | |"
echo "| a run on one 16 x 16 texture | $(ms "$tiny_s") ms | the same at TEXFORGE_THREADS=1: $(ms "$tiny1_s") ms | $(ratio "$tiny_s" "$tiny1_s") | |"
echo "| PNG -> PAA | $png_s s, peak $png_peak MiB | TGA -> PAA: $paa_s s, $paa_peak MiB | $(ratio "$png_s" "$paa_s") | |"
echo "| PNG decoding (PNG -> PAA less TGA -> PAA) | $png_decode s | pngtopam -alphapam: $pngtopam_s s | $(ratio "$png_decode" "$pngtopam_s") | <= 1.0 |"
echo "| JPEG -> PAC | $jpg_s s, peak $jpg_peak MiB | the same texels as TGA -> PAC: $jpgtga_s s | $(ratio "$jpg_s" "$jpgtga_s") | |"
echo "| JPEG decoding (JPEG -> PAC less TGA -> PAC) | $jpg_decode s | djpeg: $djpeg_s s | $(ratio "$jpg_decode" "$djpeg_s") | <= 1.0 |"
echo "| peak memory, TGA -> PAC | $pac_peak MiB | the TGA: $tga_mib MiB | $(ratio "$pac_peak" "$tga_mib") | <= 3 |"
echo "| peak memory, TGA -> PAC -best | $best_peak MiB | the TGA: $tga_mib MiB | $(ratio "$best_peak" "$tga_mib") | <= 3 |"
echo "| peak memory, TGA -> PAA | $paa_peak MiB | the TGA: $tga_mib MiB | $(ratio "$paa_peak" "$tga_mib") | <= 3 |"
echo "| 300 textures ($folder_mb MB of TGA) -> PAA, TEXFORGE_THREADS=1 | $one_s s, peak $one_peak MiB | | | |"
echo "| the same folder, default threads | $all_s s, peak $all_peak MiB | one thread: $one_s s | $(ratio "$all_s" "$one_s") | <= 0.55 |"
echo "| $real_count real textures of mixed sizes ($real_mb MB of TGA) -> PAA, default threads | $realn_best s, $real_speedup x one thread ($real1_best s) | $usable_cpus usable processors | $real_per_core speed-up per processor | >= 0.75 |"
echo "| 32 textures of 4096 x 4096 -> PAA, 1 thread, TEXFORGE_MEMORY=512M | $large1_s s, peak $large1_peak MiB | | | |"
echo "| the same, 2 threads | $large2_s s, peak $large2_peak MiB, $(same "$large2_sum") | | | |"
echo "| the same, 64 threads | $large64_s s, peak $large64_peak MiB, $(same "$large64_sum") | 2 threads: $large2_peak MiB | $(ratio "$large64_peak" "$large2_peak") | <= 1.5 |"
echo "$budget_table"
echo "| default thread count under taskset -c 0-1 | $two_cpu_threads | $(nproc) hardware threads | | = 2 |"
"$bench_lzss" "$picture" 5 --rows --of "the picture"
"$bench_lzss" "$mosaic" 5 --rows --of "the real-texture mosaic"
