#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: exactly the programs of the build's bin/ land in
# PREFIX/bin and nothing else anywhere, and the installed zafmake runs the installed chain
# (the programs beside it) to the bytes the build's own zafmake makes.
#   installed_test.sh BUILD_FOLDER CMAKE
set -euo pipefail
build=$1 cmake=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" > "$prefix/install.log"
rm "$prefix/install.log"
diff <(ls "$build/bin") <(ls "$prefix/bin")
others=$(find "$prefix" -mindepth 1 -not -path "$prefix/bin" -not -path "$prefix/bin/*")
if [ -n "$others" ]; then
  echo "installed outside bin/: $others"
  exit 1
fi

work=$prefix/work
mkdir "$work"
cd "$work"
"$prefix/bin/komgen" -o take.kom > /dev/null
"$prefix/bin/zafmake" -q -o installed.zaf take.kom
"$build/bin/zafmake" -q -o built.zaf take.kom
cmp installed.zaf built.zaf
echo "installed: $(ls "$prefix/bin" | wc -l) programs"
