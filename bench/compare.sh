#!/usr/bin/env bash
# Times the converters side by side with the tools a user would pick instead, on inputs the
# toolkit makes itself, and prints ours / reference for each row with its target, the peak
# resident memory of each program and its time per frame at 1,000 and 32,767 frames.
#
#   bench/compare.sh [BUILD_FOLDER]        (default: build/ of the source tree)
#
# The media rows time zafmake, video file to finished clip, against FFmpeg decoding the
# same file to 96 x 92 grey pictures with its default threads: on H.264 files made here
# (720p and 1080p, with sound) and on real camera footage (an H.264 MP4 with sound from
# Debian's opencv-doc, fetched with apt-get download into the scratch folder).
#
#   RUNS=10          timed runs of every command (at least 5), after 2 warm-up runs
#   FRAMES=8000      frames of the main capture (4000-byte sound blocks)
#   SCRATCH=DIR      where the inputs are made (default: /dev/shm when it has room, else
#                    TMPDIR or /tmp); everything made there is removed at the end
#
# Installs what is missing (ffmpeg, sox, lz4, hyperfine, GNU time) with apt-get, through
# sudo when not root. A reference tool that is still missing is reported and its rows are
# skipped. Builds the programs with the default preset only when they are not built yet.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bin=$build/bin
runs=${RUNS:-10}
frames=${FRAMES:-8000}
((runs >= 5)) || runs=5
programs=(komgen kom2zaf zafcv pcmlift adpdec adpthin adpthin-plain zafpls kommake zafmake zafpls-15600)

# --- what is needed -------------------------------------------------------------------------

# command:package for every tool the comparison runs.
tools=(ffmpeg:ffmpeg sox:sox lz4:lz4 hyperfine:hyperfine /usr/bin/time:time)
missing=()
for entry in "${tools[@]}"; do
  command -v "${entry%%:*}" > /dev/null || missing+=("${entry#*:}")
done
if ((${#missing[@]} > 0)); then
  echo "installing: ${missing[*]}"
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  { "${sudo[@]}" apt-get update -qq && "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } ||
    echo "compare.sh: could not install ${missing[*]}; going on without what is missing" >&2
fi
have() { command -v "$1" > /dev/null; }
if ! have hyperfine; then
  echo "compare.sh: hyperfine is needed to time the rows" >&2
  exit 1
fi

for program in "${programs[@]}"; do
  if [[ ! -x $bin/$program ]]; then
    echo "compare.sh: $bin/$program is missing; building with the default preset"
    (cd "$root" && cmake --preset default > /dev/null && nice cmake --build --preset default)
    break
  fi
done
bin=$(cd "$bin" && pwd)

# --- the inputs -----------------------------------------------------------------------------

if [[ -n ${SCRATCH:-} ]]; then
  base=$SCRATCH
elif [[ -d /dev/shm && -w /dev/shm ]] && (($(df -Pk /dev/shm | awk 'NR == 2 { print $4 }') > 3 * 1024 * 1024)); then
  base=/dev/shm  # in memory: the disk's write-back does not blur the figures
else
  base=${TMPDIR:-/tmp}
fi
work=$(mktemp -d "$base/zaf-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
# No preview window: standard input is never a terminal here, and no display is offered.
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER

# make_inputs FRAMES BLOCK: cap.kom, its ZAF3 clip3.ZAF, ZAF4 clip4.ZAF, ADPCM cap.adp and
# the 10400 Hz PCM sound.pcm that zafpls takes, in the current folder.
make_inputs() {
  "$bin/komgen" -n "$1" -b "$2" -o cap.kom > /dev/null
  "$bin/kom2zaf" cap.kom < /dev/null > /dev/null
  mv cap.ZAF clip3.ZAF
  "$bin/zafcv" clip3.ZAF clip4.ZAF > /dev/null
  "$bin/pcmlift" cap.kom cap.adp > /dev/null
  "$bin/adpdec" -I15.6 -F10.4 cap.adp sound.pcm > /dev/null
}

echo "Inputs: komgen -n $frames -b 4000 and what the toolkit makes of it, in $work"
make_inputs "$frames" 4000
for f in cap.kom clip3.ZAF clip4.ZAF cap.adp sound.pcm; do
  printf '  %-10s %12s bytes\n' "$f" "$(stat -c %s "$f")"
done

# Videos: test pictures and a tone, H.264 and AAC as a camera or a phone writes them.
media_ok=()
if have ffmpeg; then
  make_video() {  # NAME SIZE SECONDS
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=size=$2:rate=30" \
      -f lavfi -i "sine=frequency=440:sample_rate=48000" -t "$3" -c:v libx264 -preset veryfast \
      -pix_fmt yuv420p -c:a aac -shortest "$1"
  }
  make_video in720.mp4 1280x720 14 && media_ok+=(720p)
  make_video in1080.mp4 1920x1080 8 && media_ok+=(1080p)
  # Real footage: a short hand-held clip that ships in a Debian package's documentation.
  if (mkdir -p deb && cd deb && apt-get download opencv-doc > /dev/null 2>&1) &&
    dpkg-deb --fsys-tarfile deb/opencv-doc_*.deb | tar -xO ./usr/share/doc/opencv-doc/opencv4/html/cup.mp4.gz |
    gunzip > real.mp4 2> /dev/null && [[ -s real.mp4 ]]; then
    media_ok+=(real)
  fi
  rm -rf deb
  for f in in720.mp4 in1080.mp4 real.mp4; do
    [[ -s $f ]] && printf '  %-10s %12s bytes\n' "$f" "$(stat -c %s "$f")"
  done
fi

# --- the commands ---------------------------------------------------------------------------

ffmpeg_oki=(ffmpeg -nostdin -loglevel error -y -f f64le -ar 15600 -ac 1 -c:a adpcm_ima_oki -i cap.adp)
declare -A command_of=(
  [kom2zaf]="$bin/kom2zaf cap.kom"
  [pcmlift]="$bin/pcmlift cap.kom lifted.adp"
  [zafpls]="$bin/zafpls clip4.ZAF sound.pcm mux.zaf"
  [zafcv -M0]="$bin/zafcv -M0 clip3.ZAF out0.zaf"
  [zafcv -M1]="$bin/zafcv -M1 clip3.ZAF out1.zaf"
  [zafcv -M2]="$bin/zafcv -M2 clip3.ZAF out2.zaf"
  [adpdec]="$bin/adpdec cap.adp dec.u8"
  [adpthin]="$bin/adpthin cap.adp thin.u8"
  [adpthin-plain]="$bin/adpthin-plain cap.adp plain.u8"
  [adpdec -I15.6 -F10.4]="$bin/adpdec -I15.6 -F10.4 cap.adp dec104.u8"
  [cp capture]="cp cap.kom cap.copy"
  [cp ADPCM]="cp cap.adp adp.copy"
  [cp PCM]="cp sound.pcm pcm.copy"
  [lz4 -1]="lz4 -1 -f -q clip3.ZAF clip3.lz4"
  [ffmpeg]="${ffmpeg_oki[*]} -f u8 -c:a pcm_u8 ff.u8"
  [ffmpeg -ar 10400]="${ffmpeg_oki[*]} -ar 10400 -f u8 -c:a pcm_u8 ff104.u8"
  [SoX]="sox -D -t vox -r 15600 cap.adp -t u8 sox.u8"
)
# zafmake on each video, and FFmpeg decoding it to the clip's picture size in grey.
declare -A video_of=([720p]=in720.mp4 [1080p]=in1080.mp4 [real]=real.mp4)
declare -A output_of=([kom2zaf]=cap.ZAF)  # where a command's output is not its last word
for m in 720p 1080p real; do
  command_of[zafmake $m]="$bin/zafmake -q -y -o z$m.zaf ${video_of[$m]}"
  output_of[zafmake $m]=z$m.zaf
  command_of[ffmpeg $m]="ffmpeg -nostdin -loglevel error -i ${video_of[$m]} -vf scale=96:92,format=gray -f null -"
  output_of[ffmpeg $m]=""
done
# The tool each reference needs.
declare -A peer_of=([cp capture]=cp [cp ADPCM]=cp [cp PCM]=cp [lz4 -1]=lz4 [ffmpeg]=ffmpeg
  [ffmpeg -ar 10400]=ffmpeg [SoX]=sox [ffmpeg 720p]=ffmpeg [ffmpeg 1080p]=ffmpeg [ffmpeg real]=ffmpeg)

# Rows: ours | reference | target ratio (ours / reference at most).
rows=(
  "kom2zaf|cp capture|1.5"
  "pcmlift|cp ADPCM|1.5"
  "zafpls|cp PCM|1.5"
  "zafcv -M0|lz4 -1|1.0"
  "zafcv -M1|lz4 -1|2.0"
  "zafcv -M2|lz4 -1|2.0"
  "adpdec|ffmpeg|0.33"
  "adpthin|ffmpeg|0.33"
  "adpthin-plain|ffmpeg|0.33"
  "adpdec -I15.6 -F10.4|ffmpeg -ar 10400|0.33"
  "adpdec|SoX|0.2"
)
for m in 720p 1080p real; do
  if [[ " ${media_ok[*]} " == *" $m "* ]]; then
    rows+=("zafmake $m|ffmpeg $m|1.2")
  else
    echo "compare.sh: no $m video (ffmpeg missing, or opencv-doc not fetched); its row is skipped" >&2
  fi
done

# Every command once, in row order; references whose tool is missing are left out.
names=()
declare -A listed=()
skipped=()
for row in "${rows[@]}"; do
  IFS='|' read -r ours reference _ <<< "$row"
  for name in "$ours" "$reference"; do
    [[ -n ${listed[$name]:-} ]] && continue
    listed[$name]=1
    if [[ -n ${peer_of[$name]:-} ]] && ! have "${peer_of[$name]}"; then
      skipped+=("$name (${peer_of[$name]} is not installed)")
      continue
    fi
    names+=("$name")
  done
done

# --- timing ---------------------------------------------------------------------------------

echo
echo "Timing ${#names[@]} commands side by side: hyperfine, 2 warm-up runs, $runs runs each"
# Before every run each command's output is removed, ours and the peers' alike: emptying a
# large file left by the run before costs a fixed wait that would weigh on the faster runs.
args=()
for name in "${names[@]}"; do
  output=${output_of[$name]-${command_of[$name]##* }}  # the last word unless it says
  args+=(-n "$name" --prepare "rm -f $output" "${command_of[$name]}")
done
# Its own report (and its warnings about outliers) goes to a log, shown when a command fails.
if ! hyperfine -N --style basic --warmup 2 --runs "$runs" --export-csv times.csv "${args[@]}" \
  > hyperfine.log 2>&1; then
  cat hyperfine.log >&2
  exit 1
fi
# command,mean,stddev,median,...: the median of each name, in milliseconds.
declare -A median_ms=()
while IFS=, read -r name _ _ median _; do
  median_ms[$name]=$(awk -v s="$median" 'BEGIN { printf "%.1f", s * 1000 }')
done < <(tail -n +2 times.csv)

echo
printf '| %-22s | %-17s | %9s | %9s | %6s | %6s | %-4s |\n' ours reference "ours ms" "ref ms" ratio target met
printf '|%s|%s|%s|%s|%s|%s|%s|\n' "------------------------" "-------------------" "-----------" \
  "-----------" "--------" "--------" "------"
for row in "${rows[@]}"; do
  IFS='|' read -r ours reference target <<< "$row"
  if [[ -z ${median_ms[$reference]:-} ]]; then
    printf '| %-22s | %-17s | %9s | %9s | %6s | %6s | %-4s |\n' "$ours" "$reference" \
      "${median_ms[$ours]:--}" - - "$target" skip
    continue
  fi
  awk -v o="${median_ms[$ours]}" -v r="${median_ms[$reference]}" -v t="$target" \
    -v ours="$ours" -v ref="$reference" 'BEGIN {
      ratio = o / r
      printf "| %-22s | %-17s | %9.1f | %9.1f | %6.2f | %6s | %-4s |\n", ours, ref, o, r, ratio, "<= " t, (ratio <= t ? "yes" : "no")
    }'
done
for s in "${skipped[@]}"; do echo "skipped: $s"; done

# --- memory ---------------------------------------------------------------------------------

echo
if /usr/bin/time --version 2>&1 | grep -q GNU; then
  echo "Peak resident memory (GNU time, one run each):"
  for name in "${names[@]}"; do
    [[ -n ${peer_of[$name]:-} ]] && continue
    # shellcheck disable=SC2086  # the command is a plain list of words
    /usr/bin/time -f %M -o rss.txt ${command_of[$name]} < /dev/null > /dev/null 2>&1
    printf '  %-22s %6.1f MB\n' "$name" "$(awk '{ print $1 / 1024 }' rss.txt)"
  done
else
  echo "Peak resident memory: GNU time is not installed; skipped"
fi

# --- time per frame -------------------------------------------------------------------------

# The frame converters on short and on the longest clips (520-byte blocks: 15 frames/s).
echo
echo "Time per frame (median of 3 runs; 520-byte sound blocks):"
scaling=("kom2zaf" "pcmlift" "zafcv -M0" "zafcv -M2" "zafpls")
declare -A per_frame=()
for count in 1000 32767; do
  mkdir "frames-$count"
  (
    cd "frames-$count"
    make_inputs "$count" 520
    args=()
    for name in "${scaling[@]}"; do args+=(-n "$name" "${command_of[$name]}"); done
    if ! hyperfine -N --style basic --warmup 1 --runs 3 --export-csv times.csv "${args[@]}" \
      > hyperfine.log 2>&1; then
      cat hyperfine.log >&2
      exit 1
    fi
  )
  while IFS=, read -r name _ _ median _; do
    per_frame[$name/$count]=$(awk -v s="$median" -v n="$count" 'BEGIN { printf "%.2f", s * 1e6 / n }')
  done < <(tail -n +2 "frames-$count/times.csv")
  rm -rf "frames-$count"
done
printf '  %-12s %14s %14s %8s\n' program "1,000 frames" "32,767 frames" "ratio"
for name in "${scaling[@]}"; do
  awk -v a="${per_frame[$name/1000]}" -v b="${per_frame[$name/32767]}" -v n="$name" \
    'BEGIN { printf "  %-12s %11.2f us %11.2f us %8.2f\n", n, a, b, b / a }'
done
