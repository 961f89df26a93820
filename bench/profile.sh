#!/usr/bin/env bash
# Where readfil5's own time goes while it sorts a list (its children, the shell
# and the sort filter, are left out): builds it with debug information in
# build-profile/, sorts a list of N random records (default 1,000,000) in batch
# mode under `perf record`, and prints the functions that took the most time.
# Needs perf (linux-perf) and permission to use it.
#   bench/profile.sh [RECORDS] [ANSWERS]     (ANSWERS default: '\nn\n')
set -euo pipefail
source "$(dirname "$0")/common.sh"

records=${1:-1000000}
answers=${2:-'\nn\n'}
command -v perf >/dev/null || { echo "perf is not installed" >&2; exit 1; }

build="$repo_dir/build-profile"
cmake -S "$repo_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS=-fno-omit-frame-pointer >/dev/null
cmake --build "$build" --target readfil5 >/dev/null

make_scratch
"$bench_dir/make_list.sh" "$records" "$scratch/dir.lst"
# shellcheck disable=SC2059
printf "$answers" >"$scratch/answers"
cd "$scratch"
perf record --no-inherit -g -o "$scratch/perf.data" -- "$build/app/readfil5" \
  <"$scratch/answers" >"$scratch/screen" 2>"$scratch/perf.log"
perf report -i "$scratch/perf.data" --stdio --no-children --percent-limit 1 \
  --sort symbol -g none 2>/dev/null | grep -v '^#' | grep -v '^$' | head -40
