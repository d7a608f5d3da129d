#!/usr/bin/env bash
# Builds the browser page into build-web/page/: index.html, its scripts and style, and the
# toolkit's cores as zaftools.wasm. The folder is the whole page; copy it to any static host.
set -euo pipefail
cd "$(dirname "$0")/.."
(cd web && npm ci --no-audit --no-fund --loglevel=error)  # the media library the page copies
cmake --preset web
cmake --build --preset web
echo "build-web/page: $(cat build-web/page/* | wc -c) bytes (docs/page.md gives the figures)"
