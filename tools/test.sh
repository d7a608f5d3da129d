#!/usr/bin/env bash
# Builds everything and runs every test: the browser page first (which the default build's
# tests load in headless chromium), the default build, then the sanitizer build, then a short
# run of each fuzz target. One line a stage: the builds' output goes to build/test.log, each
# test run's to its build folder's ctest.log, and the tests are counted as they end. A stage
# that fails shows what failed (the failing tests' output, or the log's last lines).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/stages.sh
log=build/test.log
stages_log "$log"

stage "dependencies (tools/install-deps.sh)" tools/install-deps.sh
stage "page: npm ci (web/, the media library)" bash -c 'cd web && npm ci --no-audit --no-fund --loglevel=error'
stage "page: configure (build-web/)" cmake --preset web
build_stage "page: build" cmake --build --preset web
stage "page tests: npm ci (web/tests/)" bash -c 'cd web/tests && npm ci --no-audit --no-fund --loglevel=error'
for preset in default:build sanitize:build-sanitize; do
  name=${preset%%:*} folder=${preset#*:}
  stage "$name: configure ($folder/)" cmake --preset "$name"
  build_stage "$name: build" cmake --build --preset "$name"
  test_stage "$name: tests" "$folder/ctest.log" ctest --preset "$name"
done
# Then every fuzz target for a short bounded time (about 20 s each, two at a time).
fuzz_stage "fuzz: each target for 20 s" tools/fuzz.sh

echo "Every stage passed. Logs: $log (the builds), build/ctest.log and build-sanitize/ctest.log"
echo "(the tests), build-fuzz/build.log and build-fuzz/fuzz-logs/ (the fuzzing)."
