#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with the address and undefined-behaviour
# sanitizers) and runs each of them from its seed corpus in fuzz/corpus/.
#
#   scripts/run-fuzzers.sh                 a short run: a fixed number of
#                                          executions of each target (CI)
#   scripts/run-fuzzers.sh --long [RUNS]   RUNS executions of each target
#                                          (default 10000000), one target after
#                                          another, each spread over FUZZ_JOBS
#                                          processes (default 6)
#
# A long run keeps what it finds in build-fuzz/corpus/<target>/ and starts from
# there next time; whatever makes a target fail is saved in
# build-fuzz/artifacts/<target>/ and can be replayed with
# build-fuzz/fuzz/<target> <file>. The script fails when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

mode=short
runs=10000000
if [[ "${1:-}" == "--long" ]]; then
  mode=long
  runs=${2:-$runs}
elif [[ $# -gt 0 ]]; then
  echo "usage: $0 [--long [RUNS]]" >&2
  exit 2
fi
jobs=${FUZZ_JOBS:-6}

scripts/install-deps.sh --fuzz

build=$root/build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_C_COMPILER=clang-16 -DREADFIL5_FUZZ=ON \
  -DREADFIL5_WERROR=ON >/dev/null
cmake --build "$build" --target fuzzers

# The use-after-return check doubles the time of every run that throws, and
# deep allocation stacks are not needed to find a fault again.
export ASAN_OPTIONS=detect_stack_use_after_return=0:malloc_context_size=2:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Each target with the longest input it takes and its executions in a short run.
targets=(
  "text_file_fuzzer 4096 50000"
  "host_name_fuzzer 1024 50000"
  "text_item_parser_fuzzer 512 500000"
  "line_editor_fuzzer 300 10000"
  "shell_command_text_fuzzer 512 100000"
  "key_decoder_fuzzer 64 100000"
  "list_csv_conversion_fuzzer 1024 50000"
)

failed=0
failed_count=0
summary=()
for entry in "${targets[@]}"; do
  read -r target maxLength shortRuns <<<"$entry"
  seeds=$root/fuzz/corpus/$target
  artifacts=$build/artifacts/$target
  logs=$build/logs/$target
  mkdir -p "$artifacts"
  rm -rf "$logs"
  mkdir -p "$logs"
  options=(-max_len="$maxLength" -timeout=30 -print_final_stats=1 -artifact_prefix="$artifacts/")
  if [[ $mode == short ]]; then
    # A fresh corpus each time, so that the run is the same on every machine.
    corpus=$(mktemp -d)
    status=0
    (cd "$logs" && "$build/fuzz/$target" "${options[@]}" -seed=1 -runs="$shortRuns" \
      "$corpus" "$seeds" >fuzz-0.log 2>&1) || status=$?
    rm -rf "$corpus"
  else
    corpus=$build/corpus/$target
    mkdir -p "$corpus"
    status=0
    (cd "$logs" && "$build/fuzz/$target" "${options[@]}" -jobs="$jobs" -workers="$jobs" \
      -runs=$(((runs + jobs - 1) / jobs)) "$corpus" "$seeds" >main.log 2>&1) || status=$?
  fi
  executions=$(cat "$logs"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
    awk '{ total += $1 } END { print total + 0 }')
  if [[ $status -ne 0 ]] || grep -qE 'ERROR: |runtime error|deadly signal' "$logs"/fuzz-*.log; then
    failed=1
    failed_count=$((failed_count + 1))
    summary+=("$target: $executions executions, FAILED (see $logs, $artifacts)")
    tail -n 40 "$logs"/fuzz-*.log >&2
  else
    summary+=("$target: $executions executions, 0 failures")
  fi
done

printf '%s\n' "${summary[@]}"
echo "fuzzers: $((${#targets[@]} - failed_count)) passed, $failed_count failed"
exit $failed
