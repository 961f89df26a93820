#!/usr/bin/env bash
# Builds readfil5 and runs every test. With --sanitize, builds and runs them
# under AddressSanitizer and UndefinedBehaviorSanitizer instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --tests

build=build
# Any compiler warning fails the build (READFIL5_WERROR), in both builds.
options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DREADFIL5_WERROR=ON)
if [[ "${1:-}" == "--sanitize" ]]; then
  build=build-sanitize
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DREADFIL5_SANITIZE=ON
    -DREADFIL5_WERROR=ON)
fi

cmake -S . -B "$build" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
