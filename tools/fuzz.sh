#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz", clang with libFuzzer, ASan and UBSan) and runs
# each for a bounded time, two at a time, from a seed corpus the project's programs make.
#   tools/fuzz.sh [SECONDS]         # seconds per target, 20 by default
# FUZZ_JOBS sets how many run at once; FUZZ_TARGETS="a b" runs only those. The corpus grows
# in build-fuzz/corpus/ from run to run; the build's output goes to build-fuzz/build.log,
# the targets' logs to build-fuzz/fuzz-logs/, and any input that makes a target fail to
# build-fuzz/findings/. Fails when a target finds a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-20}
jobs=${FUZZ_JOBS:-2}

build=$root/build-fuzz
source tools/stages.sh
stages_log "$build/build.log"
stage "fuzz: configure (build-fuzz/)" cmake --preset fuzz
build_stage "fuzz: build the targets" cmake --build --preset fuzz

rm -rf "$build/seeds"
fuzz/make_seeds.sh "$build/bin" "$build/seeds"
mkdir -p "$build/corpus" "$build/fuzz-logs" "$build/findings"

targets=${FUZZ_TARGETS:-$(cd "$build/fuzz" && ls -- *_fuzz)}

# run_target NAME: one bounded run; its last status line goes to standard output.
run_target() {
  local name=$1 status=0
  mkdir -p "$build/corpus/$name"
  nice "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$name-" \
    "$build/corpus/$name" "$build/seeds/$name" >"$build/fuzz-logs/$name.log" 2>&1 || status=$?
  local line
  line=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE|INITED)' "$build/fuzz-logs/$name.log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    printf '%-20s ok    %s\n' "$name" "$line"
  else
    printf '%-20s FAULT (status %d), see %s\n' "$name" "$status" "$build/fuzz-logs/$name.log"
    return 1
  fi
}
export -f run_target
export build seconds

echo "fuzzing $(printf '%s\n' $targets | wc -l) targets for $seconds s each, $jobs at a time:"
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_target {}'
