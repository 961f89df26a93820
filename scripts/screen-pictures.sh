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
# "<!-- end screen -->". A session between "<!-- session NAME -->" and
# "<!-- end session -->" is a shell command, after "$ ", and what it writes (both
# streams), run with the real readfil5 first on PATH in a scratch directory:
#   misspelt  a list named on the command line that does not exist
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

# session NAME LIST: the command of the session NAME as README.md gives it, run
# with LIST copied in as people.lst; its transcript into $scratch/NAME.
session() {
  local name=$1 list=$2 command
  command=$(awk -v name="$name" '
    $0 == "<!-- session " name " -->" { inside = 1; next }
    inside && /^\$ / { print substr($0, 3); exit }
  ' "$repo/README.md")
  [[ -n $command ]] || { echo "no command for session $name" >&2; exit 1; }
  mkdir "$scratch/$name.work"
  cp "$list" "$scratch/$name.work/people.lst"
  {
    echo "\$ $command"
    (cd "$scratch/$name.work" && env -u COMSPEC PATH="$scratch/bin:$PATH" bash -c "$command" 2>&1)
  } >"$scratch/$name"
}
mkdir "$scratch/bin"
ln -s "$readfil5" "$scratch/bin/readfil5"

picture title ''
picture sorted '\nn\n' "$repo/examples/dir.lst"
picture listing '\ny\n' "$repo/examples/dir.lst"
picture error 'nosuch\n'
session misspelt "$repo/examples/dir.lst"

# README.md with every picture put between its markers.
awk -v pictures="$scratch" '
  /^<!-- end (screen|session) -->$/ { inside = 0 }
  !inside { print }
  /^<!-- (screen|session) [a-z]+ -->$/ {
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
