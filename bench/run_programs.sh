#!/usr/bin/env bash
# Times the whole chain program by program on a largish sample capture and reports each
# program's maximum resident memory. Builds nothing: run it after a build.
#
#   bench/run_programs.sh [BUILD_FOLDER]        (default: build/ of the source tree)
#
#   FRAMES=600   frames in the sample capture komgen writes
#   RUNS=5       timed runs per program (after one untimed run that makes its output)
#
# Timing uses hyperfine when installed, else bash's own clock. Memory comes from GNU time
# (/usr/bin/time -f %M), else from the maxrss wrapper in BUILD_FOLDER/bench/. Each converter
# should stay within a few MB resident; the figures are printed, never judged.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bin=$build/bin
frames=${FRAMES:-600}
runs=${RUNS:-5}

for program in komgen kom2zaf zafcv pcmlift adpdec zafpls; do
  if [[ ! -x $bin/$program ]]; then
    echo "run_programs.sh: $bin/$program is missing; build first (cmake --build $build)" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zaf-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
# No preview window: standard input is never a terminal here, and no display is offered.
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER

# Which memory meter this machine has.
if /usr/bin/time --version 2>&1 | grep -q GNU; then
  meter=gnu-time
elif [[ -x $build/bench/maxrss ]]; then
  meter=maxrss
else
  meter=none
fi
if command -v hyperfine > /dev/null; then clock=hyperfine; else clock=bash; fi

# max_rss_kib PROGRAM ARGS...: one run, its output dropped; prints the peak RSS in KiB.
max_rss_kib() {
  local report=$work/.rss
  case $meter in
    gnu-time) /usr/bin/time -f %M -o "$report" "$@" < /dev/null > /dev/null 2>&1 ;;
    maxrss) "$build/bench/maxrss" "$report" "$@" < /dev/null > /dev/null 2>&1 ;;
    none) echo "n/a"; return ;;
  esac
  cat "$report"
}

# now_us: the wall clock in microseconds, without a fork where bash (5.0 on) keeps it.
now_us() {
  if [[ -n ${EPOCHREALTIME:-} ]]; then
    local t=${EPOCHREALTIME/[.,]/}
    echo $((10#$t))
  else
    echo $(($(date +%s%N) / 1000))
  fi
}

# mean_ms PROGRAM ARGS...: the mean wall time in milliseconds over $runs runs.
mean_ms() {
  if [[ $clock == hyperfine ]]; then
    local csv=$work/.timing.csv quoted
    printf -v quoted '%q ' "$@"
    # The command runs with standard input and output on /dev/null.
    hyperfine --style none --warmup 1 --runs "$runs" --export-csv "$csv" "$quoted" > /dev/null
    awk -F, 'NR == 2 { printf "%.1f", $2 * 1000 }' "$csv"
  else
    local total=0 start end
    for ((i = 0; i < runs; ++i)); do
      start=$(now_us)
      "$@" < /dev/null > /dev/null 2>&1
      end=$(now_us)
      total=$((total + end - start))
    done
    awk -v us="$total" -v n="$runs" 'BEGIN { printf "%.1f", us / n / 1e3 }'
  fi
}

rows=()
# step DATA PROGRAM ARGS...: runs the program once for its output (failing loudly), then
# times it and meters it. DATA is the file whose size gives the MB/s figure: the main
# input, or for komgen the capture it writes.
step() {
  local input=$1 program=$2
  shift 2
  if [[ ! -x $bin/$program ]]; then
    rows+=("$(printf '%-52s %10s %9s %10s' "$program (not built)" - - -)")
    return
  fi
  if ! "$bin/$program" "$@" < /dev/null > "$work/.log" 2>&1; then
    echo "run_programs.sh: $program $* failed:" >&2
    tail -n 5 "$work/.log" >&2
    exit 1
  fi
  local ms rss bytes rate rss_mb
  ms=$(mean_ms "$bin/$program" "$@")
  rss=$(max_rss_kib "$bin/$program" "$@")
  bytes=$(stat -c %s "$input")
  rate=$(awk -v b="$bytes" -v ms="$ms" 'BEGIN { if (ms > 0) printf "%.1f", b / 1e6 / (ms / 1e3); else print "-" }')
  if [[ $rss == n/a ]]; then rss_mb=n/a; else rss_mb=$(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }'); fi
  rows+=("$(printf '%-52s %10s %9s %10s' "$program $*" "$ms" "$rate" "$rss_mb")")
}

echo "Sample: komgen, $frames frames; $runs timed runs each (clock: $clock, memory: $meter)"
"$bin/komgen" --frames="$frames" sample.kom > /dev/null
echo "sample.kom: $(stat -c %s sample.kom) bytes"
echo

step sample.kom komgen --frames="$frames" again.kom
step sample.kom kom2zaf sample.kom
step sample.ZAF zafcv sample.ZAF sample4.zaf
step sample.ZAF zafcv -M2 sample.ZAF filtered4.zaf
step sample.kom pcmlift sample.kom sample.adp
step sample.adp adpdec -I15.6 -F10.4 sample.adp sample.pcm
step sample.adp adpdec sample.adp sample156.pcm
step sample.adp adpthin sample.adp thin.pcm
step sample.adp adpthin-plain sample.adp plain.pcm
step sample.pcm zafpls sample4.zaf sample.pcm sample5.zaf
step sample156.pcm zafpls-15600 sample4.zaf sample156.pcm sample5h.zaf

printf '%-52s %10s %9s %10s\n' "program and arguments" "mean ms" "MB/s" "max RSS MB"
printf '%s\n' "${rows[@]}"
echo
echo "MB/s: the size of the program's main input (komgen: its output) over its mean wall time."
echo "Max RSS counts the shared libraries mapped too (kom2zaf's window library with its own)."
