#!/usr/bin/env bash
# Peak memory and time of kommake on long sound: sources of 1, 10 and 60 minutes, a 48 kHz
# stereo tone (FLAC) under a tiny grey picture at 0.01 frames a second (a 1 fps capture),
# made with the FFmpeg program; each made into a capture for itself and for a 10400 Hz clip
# (as zafmake asks), once. Builds nothing: run it after a build.
#
#   bench/kommake_memory.sh [BUILD_FOLDER]        (default: build/ of the source tree)
#
#   MINUTES="1 10 60"   the sources' lengths
#   SCRATCH=DIR         where the sources go (default: a folder in TMPDIR or /tmp)
#
# Time and memory come from GNU time (/usr/bin/time -f '%e %M'), else from bash's clock and
# the maxrss wrapper in BUILD_FOLDER/bench/. The memory should stay nearly flat while the
# sound grows sixtyfold; the figures are printed, never judged.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
kommake=$build/bin/kommake
minutes=${MINUTES:-1 10 60}

if [[ ! -x $kommake ]]; then
  echo "kommake_memory.sh: $kommake is missing; build first (cmake --build $build)" >&2
  exit 1
fi
if ! command -v ffmpeg > /dev/null; then
  echo "kommake_memory.sh: the FFmpeg program makes the sources; install ffmpeg" >&2
  exit 1
fi
if /usr/bin/time --version 2>&1 | grep -q GNU; then
  meter=gnu-time
elif [[ -x $build/bench/maxrss ]]; then
  meter=maxrss
else
  echo "kommake_memory.sh: no GNU time and no $build/bench/maxrss to measure memory with" >&2
  exit 1
fi

work=$(mktemp -d "${SCRATCH:-${TMPDIR:-/tmp}}/zaf-kommake-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT

# measure ARGS...: one run of kommake with ARGS; prints its wall seconds and peak RSS in MB.
measure() {
  local report=$work/.report seconds kib start end
  case $meter in
    gnu-time)
      /usr/bin/time -f '%e %M' -o "$report" "$kommake" "$@" < /dev/null > /dev/null 2> "$work/.log" ||
        { tail -n 3 "$work/.log" >&2; exit 1; }
      read -r seconds kib < "$report"
      ;;
    maxrss)
      start=$(date +%s%N)
      "$build/bench/maxrss" "$report" "$kommake" "$@" < /dev/null > /dev/null 2> "$work/.log" ||
        { tail -n 3 "$work/.log" >&2; exit 1; }
      end=$(date +%s%N)
      seconds=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.2f", ns / 1e9 }')
      kib=$(cat "$report")
      ;;
  esac
  awk -v s="$seconds" -v k="$kib" 'BEGIN { printf "%8.2f %10.1f", s, k / 1024 }'
}

echo "kommake on a 48 kHz stereo tone under a 0.01 fps picture (memory: $meter)"
printf '%-8s %-26s %8s %10s\n' "minutes" "capture" "seconds" "max RSS MB"
for m in $minutes; do
  source=$work/tone-$m.mkv
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=c=gray:size=64x48:rate=0.01" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000" -t $((m * 60)) -ac 2 \
    -c:v mpeg4 -c:a flac "$source"
  printf '%-8s %-26s %s\n' "$m" "for itself (15600 Hz)" "$(measure -o "$work/out.kom" "$source")"
  printf '%-8s %-26s %s\n' "$m" "--clip-rate 10400" "$(measure --clip-rate 10400 -o "$work/out.kom" "$source")"
  rm -f "$source" "$work/out.kom"
done
