#!/usr/bin/env bash
# Builds readfil5 and runs it on a copy of the example list, in a scratch
# directory (build/example), so the example itself is never changed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target readfil5

mkdir -p build/example
cp examples/dir.lst build/example/dir.lst
cd build/example
echo "Running readfil5 in $(pwd) (press Enter at the prompt to sort dir.lst)"
exec ../app/readfil5
