#!/usr/bin/env bash
# shellcheck disable=SC2016
# Times sorting a list, side by side in one run, for each size (records):
#   readfil5   the whole program in batch mode: Enter at the name prompt (sort
#              dir.lst), then "n" at the print question
#   sort       the bare sort filter on the lines the program hands it
#              (LC_ALL=C sort -f of a file shaped like "sortdir2")
#   reference  reference_sort.py: read, sort and rewrite the records in memory
# and readfil5's own peak memory. For scale it also shows the sort filter
# on one core and the time of the program's file transfers done by dd alone. Every run starts from the same unsorted list;
# the best of RUNS runs (default 3) is reported. The results are checked: the
# program's list must equal the reference's, its backup the original list.
#   bench/sort.sh [RECORDS...]        (default: 10000 100000 1000000)
#
# Paired runs (see sort_pairs.sh): readfil5 against the floor of its run,
# readfil5 in a terminal against readfil5 in batch mode, or two builds of
# readfil5 against each other:
#   bench/sort.sh --floor [RECORDS]          (default: 1000000)
#   bench/sort.sh --terminal [RECORDS]
#   READFIL5_B=/path/to/other/readfil5 bench/sort.sh --builds [RECORDS]
set -euo pipefail
case ${1:-} in
  --floor | --terminal | --builds) exec "$(dirname "$0")/sort_pairs.sh" "$@" ;;
esac
source "$(dirname "$0")/common.sh"

sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(10000 100000 1000000)
runs=${RUNS:-3}
python=$(command -v python3 || true)

build_readfil5
make_scratch
printf '\nn\n' >"$scratch/answers"

echo "readfil5 sort benchmark: $(nproc) cores, best of $runs runs, $(date -u '+%Y-%m-%d %H:%M UTC')"
printf '%9s %10s %8s %10s %10s %11s %9s  %-8s %12s %11s\n' records readfil5_s sort_s reference_s \
  vs_sort ref_vs_prog peak_MB check sort_1cpu_s transfers_s
for records in "${sizes[@]}"; do
  master="$scratch/master.lst"
  "$bench_dir/make_list.sh" "$records" "$master"
  work="$scratch/work"

  best_program=
  worst_peak=0
  check=ok
  for ((run = 1; run <= runs; run++)); do
    rm -rf "$work" && mkdir "$work"
    cp "$master" "$work/dir.lst"
    pushd "$work" >/dev/null
    run_readfil5 "$scratch/answers" "$scratch/screen"
    popd >/dev/null
    best_program=$(least "$best_program" "$seconds")
    if ((peak_kb > worst_peak)); then worst_peak=$peak_kb; fi
    cmp -s "$work/dir-lst.old" "$master" || check="backup-differs"
    if compgen -G "$work/sortdir*" >/dev/null; then check="work-files-left"; fi
  done
  mv "$work/dir.lst" "$scratch/program.lst"

  sort_input "$master" >"$scratch/sortdir2"
  best_sort=
  for ((run = 1; run <= runs; run++)); do
    timed sh -c 'LC_ALL=C sort -f <"$1" >"$2"' sh "$scratch/sortdir2" "$scratch/sortdir3"
    best_sort=$(least "$best_sort" "$seconds")
  done
  # For scale: the sort filter on one core, and the program's file transfers
  # on their own (dd doing the same reads and writes of the same sizes: 96-byte
  # records read from and written over the list, three work files read and
  # written in 512-byte pieces).
  best_sort_1cpu=
  best_transfers=
  cp "$master" "$scratch/overwritten.lst"
  for ((run = 1; run <= runs; run++)); do
    timed sh -c 'LC_ALL=C sort -f --parallel=1 <"$1" >"$2"' sh "$scratch/sortdir2" "$scratch/sortdir3"
    best_sort_1cpu=$(least "$best_sort_1cpu" "$seconds")
    timed sh -c 'dd if="$1" of="$2" bs=96 conv=notrunc status=none &&
      for file in 1 2 3; do dd if="$3" of="$4" bs=512 status=none; done' sh \
      "$master" "$scratch/overwritten.lst" "$scratch/sortdir2" "$scratch/copy"
    best_transfers=$(least "$best_transfers" "$seconds")
  done

  best_reference=-
  if [[ -n $python ]]; then
    best_reference=
    for ((run = 1; run <= runs; run++)); do
      cp "$master" "$scratch/reference.lst"
      timed "$python" "$bench_dir/reference_sort.py" "$scratch/reference.lst"
      best_reference=$(least "$best_reference" "$seconds")
    done
    cmp -s "$scratch/program.lst" "$scratch/reference.lst" || check="order-differs"
  fi

  printf '%9s %10s %8s %10s %9sx %10sx %9s  %-8s %12s %11s\n' "$records" "$best_program" \
    "$best_sort" "$best_reference" "$(ratio "$best_program" "$best_sort")" \
    "$(ratio "$best_reference" "$best_program")" "$(megabytes "$worst_peak")" "$check" \
    "$best_sort_1cpu" "$best_transfers"
done
echo "Goals at 1,000,000 records: readfil5 <= 2.5x the bare sort, the reference >= 2x readfil5's time;"
echo "readfil5's peak memory < 20 MB at every size."
