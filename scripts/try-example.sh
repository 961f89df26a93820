#!/usr/bin/env bash
# Builds readfil5 alone (without its tests, so without the test libraries) and
# runs it on a copy of the example list, in a scratch directory
# (build-example/example), so the example itself is never changed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-example -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-example --target readfil5

mkdir -p build-example/example
cp examples/dir.lst build-example/example/dir.lst
cd build-example/example
echo "Running readfil5 in $(pwd) (press Enter at the prompt to sort dir.lst)"
exec ../app/readfil5
