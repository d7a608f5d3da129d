#!/usr/bin/env bash
# The sound of clips made from media, against the source resampled to the clip's rate
# (band-limited below its Nyquist frequency), aligned by cross-correlation, with the best
# gain. The inputs are made here: speech from espeak-ng at an ordinary level (RMS -32 dBFS),
# a quiet recording (speech over a hiss 20 dB below it, RMS -44 dBFS), and a 440 Hz tone at
# several levels and frame rates.
#
#   bench/sound_quality.sh [--build DIR]
#
# Each input is made into a clip's sound in one process, by the capture core and the chain's
# own cores, as the media path makes it now and as earlier versions made it ("before").
# Columns: input, clip rate and route, frame rate asked for, SNR before and now (dB); for the
# tones also the pitch (Hz) and the strongest click (dB against the tone) before and now.
# A finished clip is measured with: sound_quality compare MEDIA CLIP.zaf [--tone HZ].
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
while (($# > 0)); do
  case $1 in
    --build) build=$2; shift 2 ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "sound_quality.sh: unknown argument $1" >&2; exit 1 ;;
  esac
done
measure=$build/bench/sound_quality
[[ -x $measure ]] || { echo "sound_quality.sh: $measure is missing; build first" >&2; exit 1; }
for tool in espeak-ng sox; do
  command -v "$tool" > /dev/null || { echo "sound_quality.sh: $tool is missing (tools/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zaf-sound.XXXXXX")
trap 'rm -rf "$work"' EXIT

text="Clips made from everyday media should sound like their sources. Four bits of sound \
can carry speech clearly, if the level is right and every sample is placed with care."
espeak-ng -s 150 -w "$work/speech-raw.wav" "$text"
sox "$work/speech-raw.wav" -r 48000 "$work/speech.wav"
# The quiet recording: the speech over a steady hiss about 20 dB below it.
sox "$work/speech.wav" "$work/quiet-voice.wav" gain -14
sox -n -r 48000 -b 16 -c 1 "$work/hiss.wav" synth "$(soxi -D "$work/speech.wav")" pinknoise gain -50
sox -m "$work/quiet-voice.wav" "$work/hiss.wav" "$work/quiet.wav"

row() { printf '%-22s %-22s %5s %8s %8s %9s %9s %8s %8s\n' "$@"; }
row input route fps before now "pitch<" "pitch" "click<" "click"
routes=("10400 kept" "15600 kept" "10400 thin" "10400 rate-change")
for r in "${routes[@]}"; do
  read -r rate route <<< "$r"
  for input in speech quiet; do
    level=(--level -32); [[ $input == quiet ]] && level=(--level -44)
    before=$("$measure" chain "$work/$input.wav" "${level[@]}" --rate "$rate" --old)
    now=$("$measure" chain "$work/$input.wav" "${level[@]}" --rate "$rate" --route "$route")
    row "$input" "$rate $route" 25 "${before%% *}" "${now%% *}" - - - -
  done
done
for level in -6 -24 -40; do
  sox -n -r 48000 -b 16 -c 1 "$work/tone.wav" synth 3 sine 440 gain "$level"
  for fps in 15 27 45 187; do
    for r in "${routes[@]}"; do
      read -r rate route <<< "$r"
      read -r b_snr _ _ b_pitch b_click <<< "$("$measure" chain "$work/tone.wav" --rate "$rate" --fps "$fps" --old --tone 440)"
      read -r n_snr _ _ n_pitch n_click <<< "$("$measure" chain "$work/tone.wav" --rate "$rate" --route "$route" --fps "$fps" --tone 440)"
      row "tone $level dBFS" "$rate $route" "$fps" "$b_snr" "$n_snr" "$b_pitch" "$n_pitch" "$b_click" "$n_click"
    done
  done
done
