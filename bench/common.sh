# shellcheck shell=bash disable=SC2034
# Shared by the benchmark scripts (sourced, not run).

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(cd "$bench_dir/.." && pwd)

# Builds PROGRAM (readfil5 or readfil5-csv) in Release form, without the
# tests (once; later runs only rebuild what changed), and prints its path.
build_program() {
  local build="$repo_dir/build-bench"
  cmake -S "$repo_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" --target "$1" >/dev/null
  echo "$build/app/$1"
}

# Sets `readfil5` to the program. READFIL5=/path/to/readfil5 skips the build.
build_readfil5() {
  readfil5=${READFIL5:-$(build_program readfil5)}
  [[ -x "$readfil5" ]] || { echo "no readfil5 at $readfil5" >&2; exit 1; }
}

# Sets `converter` to readfil5-csv. READFIL5_CSV=/path/to/readfil5-csv skips the build.
build_converter() {
  converter=${READFIL5_CSV:-$(build_program readfil5-csv)}
  [[ -x "$converter" ]] || { echo "no readfil5-csv at $converter" >&2; exit 1; }
}

# A scratch directory under TMPDIR, removed when the script ends.
make_scratch() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/readfil5-bench.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
}

# The lines the program hands to its sort filter ("sortdir2"): the key, the
# first field and the second field of each record, each in double quotes,
# separated by commas, ended by CR LF.
#   sort_input LIST > FILE
sort_input() {
  fold -b -w 96 "$1" |
    awk '{ printf "\"%s\",\"%s\",\"%s\"\r\n", substr($0, 61, 36), substr($0, 1, 30), substr($0, 31, 30) }'
}

# Seconds since the epoch, with microseconds.
now() { printf '%s' "$EPOCHREALTIME"; }

# elapsed START END: seconds between two `now` readings, three decimals.
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

# Every timed run starts after `sync`, so the disk writing that an earlier run
# left behind does not slow it down.

# Runs one command and sets `seconds` to its wall time.
#   timed COMMAND...
timed() {
  local start end
  sync
  start=$(now)
  "$@"
  end=$(now)
  seconds=$(elapsed "$start" "$end")
}

# Runs a command with its standard input from IN and output into OUT; sets
# `seconds` to its wall time and `peak_kb` to its largest VmHWM (see
# sample_peak).
#   timed_with_peak IN OUT COMMAND...
timed_with_peak() {
  local input=$1 output=$2 start end pid sampler peak_file
  shift 2
  peak_file=$(mktemp "${TMPDIR:-/tmp}/readfil5-peak.XXXXXX")
  sync
  start=$(now)
  "$@" <"$input" >"$output" &
  pid=$!
  sample_peak "$pid" >"$peak_file" &
  sampler=$!
  wait "$pid" || echo "$1 ended with status $?" >&2
  end=$(now)
  wait "$sampler"
  seconds=$(elapsed "$start" "$end")
  peak_kb=$(<"$peak_file")
  rm -f "$peak_file"
}

# Runs readfil5 in the current directory in batch mode with the answers from
# ANSWERS and its final screen into SCREEN; sets `seconds` to the wall time
# and `peak_kb` to the largest VmHWM seen in /proc for the readfil5 process
# itself (the sort filter and the shell it runs are other processes and do not
# count). VmHWM is read every 2 ms or so while the program runs; it only
# grows, so the last reading is the peak of all but the final moments.
#   run_readfil5 ANSWERS SCREEN
run_readfil5() { timed_with_peak "$1" "$2" env -u COMSPEC "$readfil5"; }

# Prints the largest VmHWM (kB) of process PID seen until it ends.
sample_peak() {
  local pid=$1 peak=0 key value rest state pause_fd pause_fifo
  pause_fifo=$(mktemp -u "${TMPDIR:-/tmp}/readfil5-pause.XXXXXX")
  mkfifo "$pause_fifo"
  exec {pause_fd}<>"$pause_fifo"  # `read -t` on it pauses without starting a process
  rm -f "$pause_fifo"
  while [[ -r /proc/$pid/status ]]; do
    state=
    while read -r key value rest; do
      case $key in
        State:) state=$value ;;
        VmHWM:) if ((value > peak)); then peak=$value; fi ;;
      esac
    done <"/proc/$pid/status" 2>/dev/null || true
    [[ $state == Z || -z $state ]] && break
    read -r -t 0.002 -u "$pause_fd" _ || true
  done
  exec {pause_fd}>&-
  echo "$peak"
}

# ratio A B: A / B with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }

# megabytes KB: kB as MB with one decimal.
megabytes() { awk -v k="$1" 'BEGIN { if (k > 0) printf "%.1f", k / 1024; else printf "-" }'; }

# least A B: the smaller of two numbers; an empty A counts as none yet.
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }
