#!/usr/bin/env bash
# shellcheck disable=SC2016
# Times writing the DIR file of a list, against a plain two-column listing of
# the same keys made with standard tools, in one run:
#   readfil5 -y  the program in batch mode answering Enter, then "y": sort the
#                list, then write the DIR file "dir"
#   readfil5 -n  the same, answering "n": sort the list only
#   listing      the difference of the two: the listing part on its own
#   pr           fold | cut the keys | pr -2 -t -w80: a two-column listing
# The list is sorted once beforehand, so both program runs sort a sorted list.
# Best of RUNS runs (default 3). Also readfil5's own peak memory while listing.
#   bench/listing.sh [RECORDS]        (default: 1000000)
set -euo pipefail
source "$(dirname "$0")/common.sh"

records=${1:-1000000}
runs=${RUNS:-3}

build_readfil5
make_scratch
printf '\nn\n' >"$scratch/answer-no"
printf '\ny\n' >"$scratch/answer-yes"
"$bench_dir/make_list.sh" "$records" "$scratch/master.lst"

# One sort up front: the list both timed runs start from.
work="$scratch/work"
mkdir "$work"
cp "$scratch/master.lst" "$work/dir.lst"
pushd "$work" >/dev/null
run_readfil5 "$scratch/answer-no" "$scratch/screen"
popd >/dev/null
mv "$work/dir.lst" "$scratch/sorted.lst"

# program_runs ANSWERS: best wall time into `best`, worst peak into `worst_peak`.
program_runs() {
  best=
  worst_peak=0
  for ((run = 1; run <= runs; run++)); do
    rm -rf "$work" && mkdir "$work"
    cp "$scratch/sorted.lst" "$work/dir.lst"
    pushd "$work" >/dev/null
    run_readfil5 "$1" "$scratch/screen"
    popd >/dev/null
    best=$(least "$best" "$seconds")
    if ((peak_kb > worst_peak)); then worst_peak=$peak_kb; fi
  done
}

program_runs "$scratch/answer-no"
sort_only=$best
program_runs "$scratch/answer-yes"
with_listing=$best
listing_peak=$worst_peak
dir_lines=$(wc -l <"$work/dir" 2>/dev/null || echo 0)
listing=$(awk -v a="$with_listing" -v b="$sort_only" 'BEGIN { printf "%.3f", a - b }')

half=$(((records + 1) / 2))
best_pr=
for ((run = 1; run <= runs; run++)); do
  timed sh -c 'fold -b -w 96 "$1" | cut -c 61-96 | pr -2 -t -w 80 -l "$2" >"$3"' sh \
    "$scratch/sorted.lst" "$half" "$scratch/dir.pr"
  best_pr=$(least "$best_pr" "$seconds")
done
pr_lines=$(wc -l <"$scratch/dir.pr")

echo "readfil5 listing benchmark: $(nproc) cores, $records records, best of $runs runs, $(date -u '+%Y-%m-%d %H:%M UTC')"
printf '  readfil5, sort and listing ("y"): %8s s   peak %s MB   DIR file %s lines\n' \
  "$with_listing" "$(megabytes "$listing_peak")" "$dir_lines"
printf '  readfil5, sort only ("n"):        %8s s\n' "$sort_only"
printf '  the listing part (difference):    %8s s\n' "$listing"
printf '  fold | cut | pr -2 -t -w80:       %8s s   %s lines\n' "$best_pr" "$pr_lines"
printf '  listing / pr:                     %8sx\n' "$(ratio "$listing" "$best_pr")"
