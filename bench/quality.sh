#!/usr/bin/env bash
# Picture quality of the clips made from media, against the source's luma at each clip
# frame's time, placed as kommake's --fit places it; beside them the same measures of the
# source's luma rounded to the nearest grey and of the stable dither, each through zafcv
# with every filter.
#
#   bench/quality.sh [--build DIR] [--scenes] [--footage] [--filters "none flicker average"] MEDIA...
#
#   --scenes    add the synthetic scenes (gradients, textures, motion, fade), made here
#   --footage   add real footage from Debian packages: the demo videos of opencv-doc (but
#               Megamind.avi, whose sound kommake cannot decode), python3-imageio's
#               cockatoo.mp4 and python3-mecavideo's balle-jbart.mp4; fetched with apt-get
#               download into the scratch folder, never installed, removed at the end
#
# Per file and filter, one row per picture:
#   clip      zafmake MEDIA (the default picture path), the finished ZAF5
#   clip-dither  zafmake --dither MEDIA, where zafmake has the option
#   nearest   the source's luma rounded to the nearest grey, at the clip's frame rate
#   dither    the stable dither toward the four greys, at the clip's frame rate
# Columns: SSIM, PSNR (dB), PSNR after a Gaussian blur of one pixel of both pictures (dB),
# flicker (% of pixels changing grey where the source's luma moves by less than 3 of 255),
# picture bytes per frame (the records' payloads), and the sound's SNR ("-": not measured).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
scenes=0
footage=0
filters=(none flicker average)
media=()
while (($# > 0)); do
  case $1 in
    --build) build=$2; shift 2 ;;
    --scenes) scenes=1; shift ;;
    --footage) footage=1; shift ;;
    --filters) read -r -a filters <<< "$2"; shift 2 ;;
    -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    *) media+=("$(realpath "$1")"); shift ;;
  esac
done
bin=$(cd "$build/bin" && pwd)
measure=$(cd "$build/bench" && pwd)/quality_measure
for program in zafmake kommake kom2zaf zafcv; do
  [[ -x $bin/$program ]] || { echo "quality.sh: $bin/$program is missing; build first" >&2; exit 1; }
done
[[ -x $measure ]] || { echo "quality.sh: $measure is missing; build first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zaf-quality.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER

if ((scenes)); then
  for scene in gradients textures motion fade; do
    "$measure" scene "$scene" "$work/$scene.mkv"
    media+=("$work/$scene.mkv")
  done
fi
# The footage: each package and the files taken from it.
footage_files() {
  case $1 in
    opencv-doc) echo "*/examples/data/*.avi */html/*_face.gif" ;;
    python3-imageio) echo "*/cockatoo.mp4" ;;
    python3-mecavideo) echo "*/balle-jbart.mp4" ;;
  esac
}
if ((footage)); then
  mkdir "$work/footage"
  for package in opencv-doc python3-imageio python3-mecavideo; do
    (cd "$work" && apt-get download "$package" > /dev/null 2>&1) ||
      { echo "quality.sh: cannot fetch $package with apt-get download" >&2; exit 1; }
    read -r -a patterns <<< "$(footage_files "$package")"
    dpkg-deb --fsys-tarfile "$work/$package"_*.deb |
      tar -x -C "$work/footage" --wildcards --no-anchored --exclude '*Megamind*' "${patterns[@]}"
    rm -f "$work/$package"_*.deb
  done
  while IFS= read -r file; do media+=("$file"); done < <(find "$work/footage" -type f | sort)
fi
((${#media[@]} > 0)) || { echo "usage: bench/quality.sh [--build DIR] [--scenes] [--footage] MEDIA..." >&2; exit 1; }

# The whole help first: grep -q would leave as soon as it matches, and zafmake, still
# writing a help longer than a pipe's first write, would end by SIGPIPE, which pipefail counts.
zafmake_has() { local help; help=$("$bin/zafmake" --help 2>&1); [[ $help == *"$1"* ]]; }
mode_of() { case $1 in none) echo 0 ;; flicker) echo 1 ;; average) echo 2 ;; esac; }

# The sound's SNR of a finished clip against its source (aligned, with the best gain, by
# sound_quality); "-" where there is none to measure.
sound_snr() {
  local line
  if [[ -x $build/bench/sound_quality ]] && line=$("$build/bench/sound_quality" compare "$1" "$2" 2>/dev/null); then
    echo "${line%% *}"
  else
    echo "-"
  fi
}

row() {  # NAME PICTURE FILTER MEASURES SOUND
  read -r ssim psnr blurred flicker bytes _ <<< "$4"
  printf '%-22s %-12s %-8s %6s %7s %8s %8s %7s %6s\n' "$1" "$2" "$3" "$ssim" "$psnr" "$blurred" "$flicker" "$bytes" "$5"
}

printf '%-22s %-12s %-8s %6s %7s %8s %8s %7s %6s\n' file picture filter SSIM PSNR blurred flicker% bytes/f "SNR dB"
for file in "${media[@]}"; do
  name=$(basename "$file")
  for filter in "${filters[@]}"; do
    clip=$work/clip.zaf
    rm -f "$clip"
    if ! "$bin/zafmake" -q -y --filter "$filter" -o "$clip" "$file" > "$work/log" 2>&1; then
      echo "quality.sh: $name: zafmake failed: $(tail -1 "$work/log")" >&2
      continue
    fi
    row "$name" clip "$filter" "$("$measure" compare "$file" "$clip")" "$(sound_snr "$file" "$clip")"
    if zafmake_has --dither; then
      "$bin/zafmake" -q -y --dither --filter "$filter" -o "$work/clip-dither.zaf" "$file"
      row "$name" clip-dither "$filter" "$("$measure" compare "$file" "$work/clip-dither.zaf")" \
        "$(sound_snr "$file" "$work/clip-dither.zaf")"
    fi
    read -r frames fps <<< "$("$measure" rate "$clip")"
    for picture in nearest dither; do
      "$measure" render "$picture" "$file" "$work/r.zaf3" --fps "$fps" --frames "$frames"
      # zafcv takes a name that begins with "/" for an option: plain names in the scratch folder.
      (cd "$work" && "$bin/zafcv" "-M$(mode_of "$filter")" r.zaf3 r.zaf4 < /dev/null > /dev/null)
      row "$name" "$picture" "$filter" "$("$measure" compare "$file" "$work/r.zaf4")" "-"
    done
  done
done
