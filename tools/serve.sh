#!/usr/bin/env bash
# Serves the built page (build-web/page/, made by tools/build-web.sh) on 127.0.0.1, so that a
# browser on this machine can open it: tools/serve.sh [PORT], then http://127.0.0.1:PORT/.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
page=build-web/page
[ -f "$page/zaftools.wasm" ] || { echo "serve.sh: $page: not built; run tools/build-web.sh" >&2; exit 1; }
echo "serving $page on http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$page" "$port"
