#!/usr/bin/env bash
# Builds the browser page into build-web/page/: index.html, its scripts and style, and the
# toolkit's cores as zaftools.wasm. The folder is the whole page; copy it to any static host.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset web
cmake --build --preset web
du -sh build-web/page
