#!/usr/bin/env bash
# The README's pictures of the main screens, as the real readfil5 prints them
# in batch mode (the final screen, on standard output), each made from answers
# on standard input in a scratch directory:
#   title    the title screen: no answer at all, so the prompt ends in a break
#   sorted   dir.lst of examples/ sorted, with the backup sentence and the
#            print question, answered "n"
#   listing  the same list, the question answered "y": the DIR file's closing
#            messages
#   error    a list that does not exist: the error message, then the title
#            screen again
# In README.md each picture stands between the lines "<!-- screen NAME -->" and
# "<!-- end screen -->".
#   scripts/screen-pictures.sh --update [READFIL5]   rewrite the pictures in README.md
#   scripts/screen-pictures.sh --check READFIL5      fail, showing the difference,
#                                                    when README.md's pictures differ
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}
readfil5=${2:-$repo/build/app/readfil5}
[[ $mode == --update || $mode == --check ]] || {
  echo "usage: $0 --update|--check [READFIL5]" >&2
  exit 2
}
[[ -x $readfil5 ]] || { echo "no readfil5 at $readfil5" >&2; exit 2; }
readfil5=$(realpath "$readfil5")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/readfil5-pictures.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# picture NAME ANSWERS [LIST]: the final screen of a run answering ANSWERS
# (printf format), with LIST copied in as dir.lst, into $scratch/NAME.
picture() {
  local name=$1 answers=$2 list=${3:-}
  mkdir "$scratch/$name.work"
  [[ -z $list ]] || cp "$list" "$scratch/$name.work/dir.lst"
  # shellcheck disable=SC2059
  (cd "$scratch/$name.work" && printf "$answers" | env -u COMSPEC "$readfil5") >"$scratch/$name"
}

picture title ''
picture sorted '\nn\n' "$repo/examples/dir.lst"
picture listing '\ny\n' "$repo/examples/dir.lst"
picture error 'nosuch\n'

# README.md with every picture put between its markers.
awk -v pictures="$scratch" '
  /^<!-- end screen -->$/ { inside = 0 }
  !inside { print }
  /^<!-- screen [a-z]+ -->$/ {
    name = $3
    file = pictures "/" name
    if ((getline line < file) <= 0) { print "no picture " name > "/dev/stderr"; exit 1 }
    print "```text"
    do print line; while ((getline line < file) > 0)
    print "```"
    inside = 1
  }
' "$repo/README.md" >"$scratch/README.md"

if [[ $mode == --update ]]; then
  cp "$scratch/README.md" "$repo/README.md"
elif ! diff -u "$repo/README.md" "$scratch/README.md"; then
  echo "README.md's screen pictures differ from what readfil5 prints;" \
    "scripts/screen-pictures.sh --update makes them anew" >&2
  exit 1
fi
