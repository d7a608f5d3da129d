#!/usr/bin/env bash
# Installs what the build and the tests need, when it is missing (Debian, apt-get).
# Runs apt-get through sudo when not root; does nothing when everything is present.
#   tools/install-deps.sh          everything: the programs, the tests, the benchmarks
#   tools/install-deps.sh --demo   only what building and running the programs needs
set -euo pipefail

# The programs.
program_packages=(
  g++ cmake make pkg-config
  libsdl2-dev libpng-dev libsndfile1-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libimagequant-dev
)
# The tests, benchmarks and fuzzing.
packages=(
  "${program_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xfonts-base xdotool x11-apps
  clang libclang-rt-14-dev libomp-14-dev parallel time
  python3
  ffmpeg hyperfine  # bench/compare.sh's references and timing
  espeak-ng sox
  emscripten chromium firefox-esr nodejs npm
)

[ "${1:-}" = --demo ] && packages=("${program_packages[@]}")

# A Node.js installed from elsewhere brings its own npm, which Debian's npm package conflicts
# with: the commands count as the packages.
declare -A command_of=([nodejs]=node [npm]=npm)
missing=()
for p in "${packages[@]}"; do
  if [ -n "${command_of[$p]:-}" ] && command -v "${command_of[$p]}" >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Another apt-get or an unattended upgrade may hold the package lock: wait for it (up to ten
# minutes) rather than fail.
lock_wait=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${lock_wait[@]}" update
"${sudo[@]}" apt-get "${lock_wait[@]}" install -y --no-install-recommends "${missing[@]}"
