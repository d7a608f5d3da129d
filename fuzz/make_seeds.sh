#!/usr/bin/env bash
# Makes the seed corpus of every fuzz target with the project's own programs: komgen makes
# two small captures, the chain turns them into ZAF3, ZAF4, ADPCM, PCM and ZAF5 files, and
# each target's seeds are those files in the layout its input takes (fuzz_input.h).
#   fuzz/make_seeds.sh BIN_DIR SEED_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
mkdir -p "$2"
seeds=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# run PROGRAM ARGS...: one step of the chain, quiet unless it fails.
run() {
  "$bin/$1" "${@:2}" </dev/null >log 2>&1 || { cat log; echo "make_seeds: $1 failed" >&2; exit 1; }
}

# seed TARGET NAME: standard input becomes the seed NAME of TARGET.
seed() {
  mkdir -p "$seeds/$1"
  cat > "$seeds/$1/$2"
}

# args ARG...: a command line as the targets read it, each argument ended by a 0 byte
# and the list by an empty one.
args() {
  printf '%s\0' "$@"
  printf '\0'
}

# payload FILE N: the payload of record N (from 0) of the ZAF4 clip FILE.
payload() {
  local at=9 length n
  for ((n = 0; ; n++)); do
    length=$(od -An -tu2 -j$at -N2 "$1" | tr -d ' ')
    [ "$n" -eq "$2" ] && break
    at=$((at + 2 + length))
  done
  tail -c +$((at + 3)) "$1" | head -c "$length"
}

# le32 N: N as four bytes, low byte first.
le32() {
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) \
    $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"
}

for take in a b; do
  case $take in
    a) run komgen -n 3 -b 104 -r 4 a.kom ;;  # 75 frames a second
    b) run komgen -n 2 -b 520 -r 3 b.kom ;;  # 10 frames a second
  esac
  run kom2zaf $take.kom
  run zafcv $take.ZAF ${take}0.z4
  run zafcv -M1 -L2 $take.ZAF ${take}1.z4
  run zafcv -M2 -L4 $take.ZAF ${take}2.z4
  run pcmlift $take.kom $take.adp
  run adpdec -I15.6 -F10.4 $take.adp $take.pcm
  run adpthin $take.adp ${take}t.pcm
  run zafpls ${take}2.z4 $take.pcm $take.z5

  head -c 64 $take.kom | seed kom_header_fuzz $take-header
  seed kom_header_fuzz $take-whole < $take.kom
  seed pcmlift_fuzz $take < $take.kom
  { args; cat $take.kom; } | seed kom2zaf_fuzz $take
  { args -s1 -e1 -g3 -k2; cat $take.kom; } | seed kom2zaf_fuzz $take-options
  { args -h -w6; cat $take.kom; } | seed kom2zaf_fuzz $take-frames-only

  head -c 9 $take.ZAF | seed zaf_header_fuzz $take-zaf3
  head -c 9 ${take}0.z4 | seed zaf_header_fuzz $take-zaf4
  for m in 0 1 2; do
    tail -c +10 $take$m.z4 | seed frame_record_fuzz $take$m
    # The first record's payload, and the second's (coded against the first).
    payload $take$m.z4 0 | seed payload_fuzz $take$m-first
    payload $take$m.z4 1 | seed payload_fuzz $take$m-second
    seed zafplay_clip_fuzz $take$m < $take$m.z4
  done
  seed zafplay_clip_fuzz $take-zaf3 < $take.ZAF
  seed zafplay_clip_fuzz $take-zaf5 < $take.z5

  { args; cat $take.ZAF; } | seed zafcv_fuzz $take
  { args -M1 -L3; cat $take.ZAF; } | seed zafcv_fuzz $take-flicker
  { args -M2; cat $take.ZAF; } | seed zafcv_fuzz $take-average

  # Exports: every writer, then the sheet alone on the screen's aspect at scale 2, 4 columns,
  # every second frame (settings bytes as zafplay_export_fuzz.cpp reads them).
  for clip in $take.ZAF ${take}1.z4 $take.z5 $take.kom; do
    { printf '\x0f\x09\x00'; cat $clip; } | seed zafplay_export_fuzz $clip
    { printf '\x52\x03\x02'; cat $clip; } | seed zafplay_export_fuzz $clip-sheet
  done
  # Trims: all frames, frame 1 alone, from 0.05 s to 0.2 s (chain_capture_fuzz.cpp).
  { printf '\0%.0s' {1..9}; cat $take.kom; } | seed chain_capture_fuzz $take-whole
  { printf '\x05\x01\0\0\0\x01\0\0\0'; cat $take.kom; } | seed chain_capture_fuzz $take-frame
  { printf '\x0f\x05\0\0\0\x14\0\0\0'; cat $take.kom; } | seed chain_capture_fuzz $take-time
  # Media files of the clip, as kommake reads them: half a second at the source's rate, then
  # two seconds at 15 fps and 10400 Hz, fitted, from 0.25 s (kommake_media_fuzz.cpp).
  for kind in mp4 webm mkv gif; do
    run zafplay --video=$take.$kind --scale=1 $take.z5
    { printf '\0\0'; cat $take.$kind; } | seed kommake_media_fuzz $take-$kind
    { printf '\x8c\x01'; cat $take.$kind; } | seed kommake_media_fuzz $take-$kind-15fps
  done

  for target in zafpls_fuzz zafpls_15600_fuzz; do
    { le32 "$(stat -c %s ${take}2.z4)"; cat ${take}2.z4 $take.pcm; } | seed $target $take
  done

  # The sound tools' options are written without their '-' (the target adds it).
  { args; cat $take.adp; } | seed adpdec_fuzz $take
  { args I15.6 F10.4; cat $take.adp; } | seed adpdec_fuzz $take-rate
  { args V2.5 C Z; cat $take.adp; } | seed adpdec_fuzz $take-loud
  { args 4 F7.8; cat $take.adp; } | seed adpdec_fuzz $take-four-bit
  for target in adpthin_fuzz adpthin_plain_fuzz; do
    { args; cat $take.adp; } | seed $target $take
    { args C Z; cat $take.adp; } | seed $target $take-step-down
  done
done

args -n 5 -b 260 -r3 out.kom | seed komgen_args_fuzz short
args --frames=32767 --block-size=15610 --rate-code=2 | seed komgen_args_fuzz largest
args -o x.kom -- -y | seed komgen_args_fuzz dash
args --help | seed komgen_args_fuzz help
