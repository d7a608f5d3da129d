#!/usr/bin/env bash
# Builds every program a user runs (only those, into build-demo/) and runs the whole chain on a sample capture that komgen makes:
#   komgen -> kom2zaf -> zafcv ........................... picture
#          -> pcmlift -> adpdec -I15.6 -F10.4 ............ sound
#          -> zafpls (10400 Hz) -> ZAF5 clip -> zafplay: contact sheet PNG and WAV
# then zafmake makes the same clip in one command, and the path for people with videos:
# zafplay writes that clip as a short MP4 (movie.mp4), zafmake makes a clip of the MP4
# (kommake, then the chain) and zafplay writes the new clip back as a video (movie-grey.mp4).
# Everything it makes lands in demo-out/. One line a stage: the build's output goes to
# build-demo/build.log, what the tools print to demo-out/demo.log. It ends with the PATH line
# that puts the programs on the shell's path.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source tools/stages.sh

# The programs alone, in a build folder of their own: no tests, no benchmarks.
build_log=$root/build-demo/build.log
stages_log "$build_log"
stage "dependencies (tools/install-deps.sh --demo)" tools/install-deps.sh --demo
stage "configure the programs (build-demo/)" cmake --preset demo
build_stage "build the programs" cmake --build --preset demo

bin=$root/build-demo/bin
out=$root/demo-out
mkdir -p "$out"
cd "$out"
stages_log "$out/demo.log"

# step DESCRIPTION PROGRAM ARGS...: runs build-demo/bin/PROGRAM, its output going to the log.
step() {
  local what=$1 program=$2
  shift 2
  stage "$what" "$bin/$program" "$@"
}

echo
echo "Running the chain in demo-out/:"
step "komgen: sample capture" komgen sample.kom
step "kom2zaf: capture to ZAF3" kom2zaf sample.kom
step "zafcv: ZAF3 to ZAF4" zafcv sample.ZAF sample4.zaf
step "pcmlift: the capture's ADPCM sound" pcmlift sample.kom sample.adp
step "adpdec: 15.6 kHz ADPCM to 10.4 kHz PCM" adpdec -I15.6 -F10.4 sample.adp sample.pcm
step "zafpls: ZAF4 and sound to ZAF5" zafpls sample4.zaf sample.pcm sample5.zaf
step "zafplay: contact sheet and WAV" zafplay --sheet=sample-sheet.png --wav=sample.wav sample5.zaf
step "zafmake: the same chain in one command" zafmake -q -y -o sample-zafmake.zaf sample.kom
if cmp -s sample5.zaf sample-zafmake.zaf; then
  echo "zafmake's clip is byte for byte the one the chain made by hand"
else
  echo "zafmake's clip differs from the one made by hand"
  exit 1
fi
step "zafplay: the clip as a short video" zafplay --video=movie.mp4 sample5.zaf
step "zafmake: a clip from that video" zafmake -q -y movie.mp4
step "zafplay: the new clip as a video" zafplay --video=movie-grey.mp4 movie.zaf

echo
"$bin/zafplay" sample5.zaf
cat <<TEXT

Files in $out:
  sample.kom        the capture komgen made (60 frames, 15600 Hz sound)
  sample.ZAF        ZAF3 clip (kom2zaf)
  sample4.zaf       ZAF4 clip (zafcv)
  sample.adp        ADPCM sound (pcmlift)
  sample.pcm        8-bit PCM at 10400 Hz (adpdec)
  sample5.zaf       ZAF5 clip with sound (zafpls)
  sample-sheet.png  contact sheet of its frames (zafplay)
  sample.wav        its sound (zafplay)
  sample-zafmake.zaf  the same ZAF5 clip, made by zafmake in one command
  movie.mp4         that clip as a video (zafplay --video)
  movie.zaf         a ZAF5 clip made from the video (zafmake: kommake, then the chain)
  movie-grey.mp4    the new clip as a video again (zafplay --video)
  demo.log          what the tools printed
The build's output is in build-demo/build.log.

Watch and hear it (needs a display): build-demo/bin/zafplay --play demo-out/movie.zaf

To run the programs by name (zafmake movie.mp4), add this line to your shell (~/.bashrc):
TEXT
printf '  export PATH="%s:$PATH"\n' "$bin"
cat <<'TEXT'
or install them for your user: cmake --install build-demo --prefix ~/.local (~/.local/bin).
TEXT
