#!/usr/bin/env bash
# The README and the manual pages show how to view, edit and print the DIR
# file with readfil5-dir. This runs every such command exactly as written
# there (lines that begin with "readfil5-dir ", without what follows a "#"),
# on a listing that readfil5 writes: the README's in a directory of their
# own, the manuals' likewise, with lp and the editor replaced by stand-ins
# that keep what they are sent. Each must succeed; the README's four show
# the box and every key, put a word fixed by the editor back in code page
# 437, and make a PDF of pages that pdftotext reads the keys from.
#   scripts/check-dir-examples.sh BUILD_APP_DIR MANDOC README MANUAL_PAGE...
set -euo pipefail
bin=$(cd "$1" && pwd)
mandoc=$2
readme=$3
shift 3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/readfil5-dir-examples.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "check-dir-examples: $*" >&2
  exit 1
}

# commands FILE: the readfil5-dir command lines in FILE, without indent or
# comment; not the synopsis's forms ([dir], a4 | letter).
commands() {
  sed -n 's/^ *\(readfil5-dir \(view\|edit\|pdf\|print\)\( [^#]*\)\?\).*$/\1/p' "$1" |
    grep -v '[][|]' | sed 's/ *$//'
}

# The stand-ins: lp keeps the PDF, the editor makes one key upper case and
# gives it an accent (ü, code 129).
mkdir "$scratch/bin"
printf '#!/bin/sh\ncat >"%s/printed"\n' "$scratch" >"$scratch/bin/lp"
printf '#!/bin/sh\nsed -i -e "2s/Abernathy/AB\xc3\xbcRNATHY/" "$1"\n' >"$scratch/bin/fix-a-word"
chmod +x "$scratch/bin/lp" "$scratch/bin/fix-a-word"

# listed DIR: a directory with the example list's DIR file written by readfil5.
listed() {
  mkdir -p "$1/lists"
  cp "$(dirname "$0")/../examples/dir.lst" "$1/dir.lst"
  (cd "$1" && "$bin/readfil5" --dir dir >/dev/null) || fail "readfil5 failed"
  cp "$1/dir" "$1/lists/dir"
}

# run DIR COMMAND: runs COMMAND as a user would type it, in DIR.
run() {
  (cd "$1" && PATH="$bin:$scratch/bin:$PATH" VISUAL=fix-a-word TMPDIR="$scratch" \
    bash -c "$2" >"$1/out" 2>"$1/err") || fail "'$2' failed: $(cat "$1/err")"
}

from_readme=$(commands "$readme")
[[ $(wc -l <<<"$from_readme") -ge 4 ]] || fail "the README shows no readfil5-dir commands"
for command in view edit pdf print; do
  grep -qx "readfil5-dir $command" <<<"$from_readme" || fail "the README does not show 'readfil5-dir $command'"
done

readme_dir=$scratch/readme
listed "$readme_dir"
while IFS= read -r command; do
  run "$readme_dir" "$command"
  case $command in
    "readfil5-dir view") cp "$readme_dir/out" "$scratch/viewed" ;;
  esac
done <<<"$from_readme"

# What the README's commands did.
viewed=$scratch/viewed
iconv -f UTF-8 -t UTF-8 "$viewed" >/dev/null 2>&1 || fail "view's text is not UTF-8"
[[ $(tr -d '\000\r' <"$viewed" | wc -c) == $(wc -c <"$viewed") ]] || fail "view's text holds NUL or CR"
rule=$(printf '═%.0s' {1..78})
mapfile -t lines <"$viewed"
[[ ${lines[0]} == "╔${rule}╗" && ${lines[-1]} == "╚${rule}╝" ]] || fail "view shows no box"
grep -q 'AB'$'\x81''RNATHY' "$readme_dir/dir" || fail "edit did not put the fixed word back in code page 437"
pdfinfo "$readme_dir/dir.pdf" >/dev/null 2>&1 || fail "pdf made no PDF"
[[ $(head -c 5 "$scratch/printed") == %PDF- ]] || fail "print sent lp no PDF"
pdf_text=$(pdftotext -layout "$readme_dir/dir.pdf" -)
while IFS= read -r key; do
  [[ -z $key || $pdf_text == *"$key"* ]] || fail "the key '$key' is not in the PDF"
done < <(fold -b -w 96 "$readme_dir/dir.lst" | cut -b 61-93 | sed 's/ *$//' | grep -v Abernathy)

# The manuals' commands.
for manual in "$@"; do
  manual_dir=$scratch/$(basename "$manual")
  listed "$manual_dir"
  "$mandoc" -T ascii -O width=200 "$manual" | sed $'s/.\b//g' >"$scratch/manual.txt"
  while IFS= read -r command; do
    run "$manual_dir" "$command"
  done < <(commands "$scratch/manual.txt")
done
echo "check-dir-examples: the README's $(wc -l <<<"$from_readme") commands and the manuals' run"
