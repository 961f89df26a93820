#!/usr/bin/env bash
# shellcheck disable=SC2016
# Times readfil5-csv against iconv and a one-line awk doing the same job, for
# each size (records), in one run:
#   to-csv     readfil5-csv to-csv LIST CSV
#   awk|iconv  fold the list into 96-byte lines | awk (fields without trailing
#              blanks, quoted where they begin with a blank, CR LF) | iconv
#              from CP437 to UTF-8
#   to-list    readfil5-csv to-list CSV LIST
#   iconv|awk  iconv from UTF-8 to CP437 | awk (unquote, pad to 30, 30, 36)
# and, for scale, copies of the list and of the CSV flushed to the disk (dd
# conv=fsync: the disk's own speed for files of these sizes; readfil5-csv too
# flushes its output before it renames it into place). The list's characters are letters, digits, blanks, full stops, é and
# ü, so the code page conversion has work to do and the awk programs need no
# CSV quoting beyond the leading blanks. The outputs are checked: both CSVs
# must be equal, and both lists equal to the original. Best of RUNS runs
# (default 3); the converter's peak memory (VmHWM) is the largest seen.
#   bench/csv.sh [RECORDS...]        (default: 100000 1000000)
set -euo pipefail
source "$(dirname "$0")/common.sh"

sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(100000 1000000)
runs=${RUNS:-3}
command -v iconv >/dev/null || { echo "iconv is not installed" >&2; exit 1; }

build_converter
make_scratch

to_csv_awk='BEGIN { ORS = "\r\n" } { a = substr($0, 1, 30); b = substr($0, 31, 30); k = substr($0, 61); sub(/ +$/, "", a); sub(/ +$/, "", b); sub(/ +$/, "", k); if (a ~ /^ /) a = "\"" a "\""; if (b ~ /^ /) b = "\"" b "\""; if (k ~ /^ /) k = "\"" k "\""; print a "," b "," k }'
to_list_awk='BEGIN { FS = ","; ORS = "" } { sub(/\r$/, ""); for (i = 1; i <= 3; i++) gsub(/^"|"$/, "", $i); printf "%-30s%-30s%-36s", $1, $2, $3 }'

# A list of N records over 64 characters, each byte of /dev/urandom mapped to
# one of them with equal weight.
make_accented_list() {
  local alphabet table
  alphabet="$(printf '%s' {A..Z} {a..z} {0..7}) .$(printf '\202\201')"
  table="$alphabet$alphabet$alphabet$alphabet"
  head -c "$(($1 * 96))" /dev/urandom | LC_ALL=C tr '\000-\377' "$table" >"$2"
}

# best_of VARIABLE COMMAND...: the best wall time of RUNS runs into VARIABLE.
best_of() {
  local variable=$1 best=
  shift
  for ((run = 1; run <= runs; run++)); do
    timed "$@"
    best=$(least "$best" "$seconds")
  done
  printf -v "$variable" '%s' "$best"
}

# converter_runs VARIABLE ARGUMENTS...: as best_of for readfil5-csv, keeping
# the largest peak memory in `worst_peak`.
converter_runs() {
  local variable=$1 best=
  shift
  for ((run = 1; run <= runs; run++)); do
    timed_with_peak /dev/null /dev/null "$converter" "$@"
    best=$(least "$best" "$seconds")
    if ((peak_kb > worst_peak)); then worst_peak=$peak_kb; fi
  done
  printf -v "$variable" '%s' "$best"
}

echo "readfil5-csv benchmark: $(nproc) cores, best of $runs runs, $(date -u '+%Y-%m-%d %H:%M UTC')," \
  "awk is $(readlink -f "$(command -v awk)")"
printf '%9s %9s %9s %7s %9s %9s %7s %8s %8s %8s  %s\n' records to_csv_s awk_iconv \
  ratio to_list_s iconv_awk ratio dd_list dd_csv peak_MB check
for records in "${sizes[@]}"; do
  list="$scratch/list.lst"
  make_accented_list "$records" "$list"
  worst_peak=0
  check=ok

  converter_runs to_csv to-csv "$list" "$scratch/out.csv"
  best_of awk_csv sh -c 'LC_ALL=C fold -b -w 96 "$1" | LC_ALL=C awk "$2" | iconv -f CP437 -t UTF-8 >"$3"' \
    sh "$list" "$to_csv_awk" "$scratch/awk.csv"
  cmp -s "$scratch/out.csv" "$scratch/awk.csv" || check="csv-differs"

  converter_runs to_list to-list "$scratch/out.csv" "$scratch/back.lst"
  best_of awk_list sh -c 'iconv -f UTF-8 -t CP437 "$1" | LC_ALL=C awk "$2" >"$3"' \
    sh "$scratch/out.csv" "$to_list_awk" "$scratch/awk.lst"
  cmp -s "$scratch/back.lst" "$list" || check="list-differs"
  cmp -s "$scratch/awk.lst" "$list" || check="awk-list-differs"

  best_of cp_list dd if="$list" of="$scratch/copy" bs=1M conv=fsync status=none
  best_of cp_csv dd if="$scratch/out.csv" of="$scratch/copy" bs=1M conv=fsync status=none

  printf '%9s %9s %9s %6sx %9s %9s %6sx %8s %8s %8s  %s\n' "$records" "$to_csv" "$awk_csv" \
    "$(ratio "$to_csv" "$awk_csv")" "$to_list" "$awk_list" "$(ratio "$to_list" "$awk_list")" \
    "$cp_list" "$cp_csv" "$(megabytes "$worst_peak")" "$check"
done
echo "ratio: readfil5-csv's time / the iconv and awk pipeline's time (below 1: readfil5-csv is faster)"
