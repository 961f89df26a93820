#!/usr/bin/env bash
# The README and the manual say how to view and how to print the DIR file
# with standard tools. This runs the commands exactly as they are written
# there (less as a filter, lp replaced by a stand-in that keeps what it is
# sent) on a listing that readfil5 writes, and checks that what comes out is
# UTF-8 text: the box and its rows, every key, no NUL, no CR.
#   scripts/check-dir-recipe.sh READFIL5 MANDOC README MANUAL_PAGE
set -euo pipefail
readfil5=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
mandoc=$2
readme=$3
manual=$4

scratch=$(mktemp -d "${TMPDIR:-/tmp}/readfil5-dir-recipe.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "check-dir-recipe: $*" >&2
  exit 1
}

# commands FILE: the recipe's command lines in FILE, without their indent.
commands() {
  sed -n 's/^ *\(iconv -f CP437 .*| *\(less\|lp\)\) *$/\1/p' "$1"
}
from_readme=$(commands "$readme")
"$mandoc" -T ascii -O width=200 "$manual" >"$scratch/manual.txt"
from_manual=$(commands "$scratch/manual.txt")
view=$(grep '| *less$' <<<"$from_readme" || true)
print=$(grep '| *lp$' <<<"$from_readme" || true)
[[ $(wc -l <<<"$view") == 1 && -n $view ]] || fail "the README has no one command for viewing: $view"
[[ $(wc -l <<<"$print") == 1 && -n $print ]] || fail "the README has no one command for printing: $print"
[[ $from_manual == "$from_readme" ]] ||
  fail "the manual's commands differ from the README's:"$'\n'"$from_manual"$'\n'"README:"$'\n'"$from_readme"
echo "view:  $view"
echo "print: $print"

# A list of the example's records and one whose key has letters beyond ASCII
# (code page 437: ü 129, ë 137), sorted and listed by the real program.
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir "$scratch/run" "$scratch/bin"
cp "$root/examples/dir.lst" "$scratch/run/dir.lst"
LC_ALL=C printf '%-30s%-30s%-36s' '7 Quay Street, Fenwick' 'Tel 01632 960999 Rm 999' \
  $'M\x81ller, Zo\x89' >>"$scratch/run/dir.lst"
(cd "$scratch/run" && printf '\ny\n' | "$readfil5" >/dev/null) || fail "readfil5 failed"
[[ -s $scratch/run/dir ]] || fail "readfil5 wrote no DIR file"

# The stand-in printer.
printf '#!/bin/sh\ncat >"%s"\n' "$scratch/printed" >"$scratch/bin/lp"
chmod +x "$scratch/bin/lp"
(cd "$scratch/run" && PATH="$scratch/bin:$PATH" bash -c "$view" >"$scratch/viewed") ||
  fail "the command for viewing failed"
(cd "$scratch/run" && PATH="$scratch/bin:$PATH" bash -c "$print" >/dev/null) ||
  fail "the command for printing failed"
cmp -s "$scratch/viewed" "$scratch/printed" || fail "viewing and printing give different texts"

out=$scratch/viewed
iconv -f UTF-8 -t UTF-8 "$out" >/dev/null 2>&1 || fail "the text is not UTF-8"
[[ $(tr -d '\000\r' <"$out" | wc -c) == $(wc -c <"$out") ]] || fail "the text holds NUL or CR bytes"
[[ $(file -b "$out") == *UTF-8* ]] || fail "file says: $(file -b "$out")"
rule=$(printf '═%.0s' {1..78})
mapfile -t lines <"$out"
((${#lines[@]} > 2)) || fail "only ${#lines[@]} lines"
[[ ${lines[0]} == "╔${rule}╗" ]] || fail "the first line is not the box top: ${lines[0]}"
[[ ${lines[-1]} == "╚${rule}╝" ]] || fail "the last line is not the box bottom: ${lines[-1]}"
for line in "${lines[@]:1:${#lines[@]}-2}"; do
  [[ $line == ║*║ ]] || fail "a row is not inside the box: $line"
done
# Every key of the sorted list, as far as the listing shows it (33 characters).
text=$(<"$out")
while IFS= read -r key; do
  [[ -z $key || $text == *"$key"* ]] || fail "the key '$key' is not in the text"
done < <(fold -b -w 96 "$scratch/run/dir.lst" | cut -b 61-93 | iconv -f CP437 -t UTF-8 |
  sed 's/ *$//')
[[ $text == *"Müller, Zoë"* ]] || fail "the letters beyond ASCII are not in the text"
echo "check-dir-recipe: ${#lines[@]} lines of UTF-8 text, the box and every key"
