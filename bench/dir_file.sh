#!/usr/bin/env bash
# readfil5-dir on the DIR file of a list of N records (default 1,000,000: about
# 45 MB, 500,000 lines, some 8,000 pages), each figure the best of RUNS (3):
#   view   readfil5-dir view to a file, against iconv -f CP437 -t UTF-8 of the
#          same file (which leaves the NULs and the CRs alone)
#   pdf    readfil5-dir pdf, against paps (Pango to PostScript, then ps2pdf)
#          and enscript | ps2pdf on the same UTF-8 text (what view writes)
# For each: the wall time, the peak memory (GNU time's maximum resident set,
# of the largest process of a pipeline) and the size of what it wrote. A tool
# that is not installed is left out, its row saying so; PAPS=0 leaves paps
# out (it takes minutes for every 50,000 lines). enscript has no UTF-8:
# it is given the text as Latin-1 where it can be, which garbles the box.
#   bench/dir_file.sh [N]
set -euo pipefail
source "$(dirname "$0")/common.sh"
records=${1:-1000000}
runs=${RUNS:-3}
build_readfil5
viewer=${READFIL5_DIR:-$(build_program readfil5-dir)}
[[ -x /usr/bin/time ]] || { echo "bench/dir_file.sh needs GNU time (/usr/bin/time)" >&2; exit 1; }
make_scratch
cd "$scratch"
"$bench_dir/make_list.sh" "$records" dir.lst
"$readfil5" --dir dir >/dev/null
"$viewer" view >dir.txt
echo "DIR file of $records records: $(stat -c %s dir) bytes, $(wc -l <dir) lines"

# measure NAME OUTPUT COMMAND: the best wall time of RUNS runs of COMMAND, its
# peak memory, and the size of OUTPUT.
measure() {
  local name=$1 output=$2 command=$3 best='' memory='' run line seconds kilobytes
  for ((run = 0; run < runs; run++)); do
    line=$(/usr/bin/time -f '%e %M' bash -c "$command" 2>&1 >/dev/null | tail -1)
    read -r seconds kilobytes <<<"$line"
    if [[ -z $best ]] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$seconds
    fi
    memory=$kilobytes
  done
  printf '%-22s %9s s %9s MB %10s MB\n' "$name" "$best" "$(awk -v k="$memory" 'BEGIN { printf "%.1f", k / 1024 }')" \
    "$(awk -v b="$(stat -c %s "$output")" 'BEGIN { printf "%.1f", b / 1048576 }')"
}

missing() { printf '%-22s %s\n' "$1" "not installed"; }

printf '%-22s %11s %12s %13s\n' "" "time" "peak memory" "output"
measure "readfil5-dir view" view.txt "'$viewer' view >view.txt"
measure "iconv" iconv.txt "iconv -f CP437 -t UTF-8 dir >iconv.txt"
cmp -s view.txt dir.txt || { echo "view wrote another text" >&2; exit 1; }
measure "readfil5-dir pdf" dir.pdf "'$viewer' pdf"
echo "  pages: $(pdfinfo dir.pdf 2>/dev/null | awk '/^Pages:/ { print $2 }')"
if [[ ${PAPS:-1} == 0 ]]; then
  printf '%-22s %s\n' "paps | ps2pdf" "left out (PAPS=0)"
elif command -v paps >/dev/null && command -v ps2pdf >/dev/null; then
  measure "paps | ps2pdf" paps.pdf "paps dir.txt | ps2pdf - paps.pdf"
else
  missing "paps | ps2pdf"
fi
if command -v enscript >/dev/null && command -v ps2pdf >/dev/null; then
  measure "enscript | ps2pdf" enscript.pdf \
    "iconv -c -f UTF-8 -t ISO-8859-1 dir.txt | enscript -q -B -o - | ps2pdf - enscript.pdf"
else
  missing "enscript | ps2pdf"
fi
