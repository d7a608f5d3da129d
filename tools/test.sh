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
for preset in default sanitize; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
# Then every fuzz target for a short bounded time (about 20 s each, two at a time).
tools/fuzz.sh
