#!/usr/bin/env bash
# Builds everything and runs every test: the browser page first (which the default build's
# tests load in headless chromium), the default build, then the sanitizer build, then a short
# run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset web
cmake --build --preset web
(cd web/tests && npm ci --no-audit --no-fund --loglevel=error)
# run_tests PRESET FOLDER: ctest with its full log in the build folder; on the console only the
# summary lines, and every failing test's output in full.
run_tests() {
  local log=$2/ctest.log
  if ctest --preset "$1" >"$log" 2>&1; then
    grep -E 'tests passed|Total Test time' "$log"
  else
    grep -vE '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed ' "$log"
    echo "full log: $log"
    return 1
  fi
}

for preset in default:build sanitize:build-sanitize; do
  cmake --preset "${preset%%:*}"
  cmake --build --preset "${preset%%:*}"
  run_tests "${preset%%:*}" "${preset#*:}"
done
# Then every fuzz target for a short bounded time (about 20 s each, two at a time).
tools/fuzz.sh
