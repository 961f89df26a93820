#!/usr/bin/env bash
# Paired timings of a million-record sort (or RECORDS), run through
# bench/sort.sh:
#
#   --floor     readfil5 in batch mode (in a directory holding dir.lst, the
#               answers Enter and "n" on its standard input) against the floor
#               of that run: the same file transfers, the same syncs of the
#               backup and of the list, and the bare sort filter, with nothing
#               between them (see run_floor below)
#   --terminal  readfil5 in a terminal (a pseudo-terminal of 80x25 that
#               `script` drives, TERM=xterm-256color, the same answers typed)
#               against readfil5 in batch mode
#   --builds    readfil5 ($READFIL5, or the one built here) against another
#               build of it, $READFIL5_B, both in batch mode
#
# The two commands run in turn, PAIRS times (default 7), the first of each
# pair alternating so that a machine growing slower or faster weighs on both
# alike; every run starts from the same unsorted list after `sync`. It prints
# each pair's wall times and their ratio, then the median of each column: the
# median ratio is the figure to quote.
#   bench/sort.sh --floor|--terminal|--builds [RECORDS]
set -euo pipefail
source "$(dirname "$0")/common.sh"

mode=${1:?usage: sort.sh --floor|--terminal|--builds [RECORDS]}
records=${2:-1000000}
pairs=${PAIRS:-7}

build_readfil5
make_scratch
printf '\nn\n' >"$scratch/answers"
master="$scratch/master.lst"
"$bench_dir/make_list.sh" "$records" "$master"
work="$scratch/work"

# A fresh directory holding only the unsorted list as dir.lst.
fresh_work() {
  rm -rf "$work" && mkdir "$work" && cp "$master" "$work/dir.lst"
}

# After a run of readfil5: its backup is the old list, no work file is left.
check_program_run() {
  cmp -s "$work/dir-lst.old" "$master" || check="backup-differs"
  if compgen -G "$work/sortdir*" >/dev/null; then check="work-files-left"; fi
}

# readfil5 in batch mode in $work; sets `seconds`.
run_batch() {
  local program=$1
  fresh_work
  pushd "$work" >/dev/null
  timed env -u COMSPEC "$program" <"$scratch/answers" >"$scratch/screen"
  popd >/dev/null
  check_program_run
}

# For the terminal against batch mode, each run is timed from the moment its
# first answer is typed, half a second after the start (the program waits at
# its name prompt by then: keys typed into a terminal before the program has
# set it up would be read the terminal's cooked way), to its end; both modes
# are timed so.
#   fed_run ANSWERS COMMAND...     (sets `seconds`)
fed_run() {
  local answers=$1 sent="$scratch/sent" end
  shift
  sync
  # shellcheck disable=SC2059
  { sleep 0.5; now >"$sent"; printf "$answers"; } | "$@"
  end=$(now)
  seconds=$(elapsed "$(<"$sent")" "$end")
}

# readfil5 in a terminal of 80x25 in $work: `script` gives it a
# pseudo-terminal, types the answers into it (Enter is CR there) and copies
# what it draws to /dev/null; sets `seconds`.
run_terminal() {
  fresh_work
  pushd "$work" >/dev/null
  # shellcheck disable=SC2016
  fed_run '\rn\r' env -u COMSPEC TERM=xterm-256color script -q -e -c \
    'stty rows 25 cols 80 && exec "$READFIL5_RUN"' /dev/null >/dev/null
  popd >/dev/null
  check_program_run
}

# readfil5 in batch mode, timed as run_terminal is.
run_batch_fed() {
  fresh_work
  pushd "$work" >/dev/null
  fed_run '\nn\n' env -u COMSPEC "$readfil5" >"$scratch/screen"
  popd >/dev/null
  check_program_run
}
export READFIL5_RUN=$readfil5

# The floor of a run of readfil5 in $work, step by step the same file
# transfers (dd with the same block sizes, through the same files), syncs
# and sort:
#   backup      the list copied to dir-lst.old, which is synced with its
#               directory
#   extraction  the list read in 96-byte records; "sortdir" written in
#               512-byte pieces (its lines, made beforehand, read in 1 MB
#               blocks: the floor's only transfers that the program does not
#               make)
#   compaction  "sortdir" copied to "sortdir2" in 512-byte pieces
#   sort        LC_ALL=C sort -f <sortdir2 >sortdir3, as readfil5 runs it
#   reorder     "sortdir3" copied to "sortdir4" in 512-byte pieces
#   rebuild     "sortdir4" read in 512-byte pieces; the list written over in
#               96-byte records (from a copy read in 1 MB blocks), then synced
#   clean-up    the four work files deleted
# What readfil5 adds to this is its own work: formatting and parsing lines,
# the screen, the checks and the guards of the rewrite.
# FLOOR_ATIME=leave: the floor's reads of the list and of the work files leave
# the files' access times alone, as readfil5's own reads do (without it they
# are plain reads, which update them).
floor_reads=
[[ ${FLOOR_ATIME:-} == leave ]] && floor_reads=iflag=noatime
floor_steps() {
  cp dir.lst dir-lst.old
  sync dir-lst.old .
  dd if=dir.lst of=/dev/null bs=96 status=none $floor_reads
  dd if="$1" of=sortdir ibs=1M obs=512 status=none
  dd if=sortdir of=sortdir2 bs=512 status=none $floor_reads
  LC_ALL=C sort -f <sortdir2 >sortdir3
  dd if=sortdir3 of=sortdir4 bs=512 status=none $floor_reads
  dd if=sortdir4 of=/dev/null bs=512 status=none $floor_reads
  dd if="$2" of=dir.lst ibs=1M obs=96 conv=notrunc status=none
  sync dir.lst
  rm -f sortdir sortdir2 sortdir3 sortdir4
}

run_floor() {
  fresh_work
  pushd "$work" >/dev/null
  timed floor_steps "$scratch/lines" "$master"
  popd >/dev/null
}

# median VALUES...: the middle value (the mean of the middle two for an even
# count).
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    if (NR % 2) printf "%.3f", v[(NR + 1) / 2]; else printf "%.3f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

case $mode in
  --floor)
    label_a=readfil5 label_b=floor
    sort_input "$master" >"$scratch/lines"
    run_a() { run_batch "$readfil5"; }
    run_b() { run_floor; }
    ;;
  --terminal)
    label_a=terminal label_b=batch
    command -v script >/dev/null || { echo "script (util-linux) is not installed" >&2; exit 1; }
    run_a() { run_terminal; }
    run_b() { run_batch_fed; }
    ;;
  --builds)
    [[ -x ${READFIL5_B:-} ]] || { echo "READFIL5_B names no program" >&2; exit 1; }
    label_a=A label_b=B
    run_a() { run_batch "$readfil5"; }
    run_b() { run_batch "$READFIL5_B"; }
    ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac

echo "readfil5 paired runs ($mode): $records records, $pairs pairs, $(nproc) cores," \
  "$(date -u '+%Y-%m-%d %H:%M UTC')"
[[ $mode == --builds ]] && echo "A: $readfil5" && echo "B: $READFIL5_B"
printf '%5s %10s %10s %8s\n' pair "${label_a}_s" "${label_b}_s" ratio
check=ok
times_a=() times_b=() ratios=()
for ((pair = 1; pair <= pairs; pair++)); do
  if ((pair % 2)); then
    run_a && a=$seconds
    run_b && b=$seconds
  else
    run_b && b=$seconds
    run_a && a=$seconds
  fi
  times_a+=("$a") times_b+=("$b") ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')")
  printf '%5s %10s %10s %8s\n' "$pair" "$a" "$b" "${ratios[-1]}"
done
printf '%5s %10s %10s %8s\n' median "$(median "${times_a[@]}")" "$(median "${times_b[@]}")" \
  "$(median "${ratios[@]}" | awk '{ printf "%.3f", $1 }')x"
echo "check: $check"
