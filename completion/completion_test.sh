#!/usr/bin/env bash
# Runs the completion functions as bash runs them for a word being completed
# (COMP_WORDS, COMP_CWORD), in a scratch directory of lists and other files,
# and checks what they offer (COMPREPLY).
#   completion/completion_test.sh COMPLETION_DIR
set -uo pipefail
source_dir=$(cd "$1" && pwd) || exit 1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/readfil5-completion.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir lists lists/old .hidden
touch dir.lst MUSIC.LST music2.Lst 'a b.lst' notes.txt .secret.lst lists/people.lst lists/Work.LST \
  lists/readme .hidden/x.lst '[x].lst' '*x.lst'
mkdir folder.lst # a directory is no list

# shellcheck source=/dev/null
source "$source_dir/readfil5.bash" || exit 1
# shellcheck source=/dev/null
source "$source_dir/readfil5-companions.bash" || exit 1

failures=0
settings=$(shopt -p nullglob nocaseglob nocasematch dotglob)
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# offers PROGRAM WORD...: what completing the last WORD offers, sorted, joined by |.
offers() {
  local registered function
  registered=$(complete -p "$1") || return 1
  function=${registered#*-F }
  function=${function%% *}
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  ((${#COMPREPLY[@]} == 0)) && return 0
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd'|'
}

# check EXPECTED PROGRAM WORD...: completing the last WORD offers EXPECTED.
check() {
  local expected=$1 got
  shift
  got=$(offers "$@") || fail "no completion is registered for $1"
  [[ $got == "$expected" ]] || fail "$(printf '%q ' "$@"): offered '$got', expected '$expected'"
}

# readfil5: list names without .lst, any case, and directories.
check '*x|MUSIC|[x]|a b|dir|folder.lst|lists|music2' readfil5 ''
check 'MUSIC|music2' readfil5 mu
check 'MUSIC|music2' readfil5 MU
check 'dir' readfil5 d
check '' readfil5 notes
# what is typed is text, not a pattern.
check '[x]' readfil5 '['
check '*x' readfil5 '*'
check '' readfil5 '?'
check 'lists/Work|lists/old|lists/people' readfil5 lists/
check 'lists/Work' readfil5 lists/w
check '' readfil5 nosuch/
# its options, each once, --dir or --no-dir, and nothing after --help.
check '--dir|--help|--no-dir|--version|-V|-h' readfil5 -
check '--no-dir' readfil5 --n
check '' readfil5 --dir -
check 'dir' readfil5 --dir d
check 'dir' readfil5 --no-dir -- d
check '' readfil5 -- -
check '' readfil5 dir ''
check '' readfil5 dir -
check '' readfil5 --dir dir d
# after --no-dir, a list after each list.
check 'dir' readfil5 --no-dir music d
check 'MUSIC|music2' readfil5 --no-dir dir -- mu
check '' readfil5 --help ''
check '' readfil5 --version -
check '' readfil5 -h ''
check '' readfil5 -V d
# readfil5-csv: its commands and options.
check 'to-csv|to-list' readfil5-csv ''
check 'to-list' readfil5-csv to-l
check '--help|--version|-V|-h' readfil5-csv -
check '--bom|--columns|--delimiter|--encoding|--header|--help|--lf|--raw|--version|-V|-d|-e|-h' \
  readfil5-csv to-csv -
check '--columns|--delimiter|--encoding|--header|--help|--no-header|--raw|--version|-V|-d|-e|-h' \
  readfil5-csv to-list -
check '--no-header' readfil5-csv to-list --no
check '--columns|--delimiter|--encoding|--help|--raw|--version|-V|-d|-e|-h' \
  readfil5-csv to-list --header -
check '--bom|--columns|--delimiter|--header|--help|--lf|--version|-V|-d|-h' readfil5-csv to-csv --raw -
check '--bom|--columns|--delimiter|--header|--help|--lf|--version|-V|-d|-h' \
  readfil5-csv to-csv -e utf-8 -
check '--bom|--columns|--encoding|--header|--help|--lf|--raw|--version|-V|-e|-h' \
  readfil5-csv to-csv --delimiter=';' -
check '--bom|--columns|--encoding|--header|--help|--lf|--raw|--version|-V|-e|-h' \
  readfil5-csv to-csv --delimiter = ';' -
check '--bom|--columns|--delimiter|--header|--help|--lf|--version|-V|-d|-h' readfil5-csv to-csv -ecp1252 -
# the values of the options, in both forms, and never taken for a file.
check ',|;|tab||' readfil5-csv to-list -d ''
check 'tab' readfil5-csv to-csv --delimiter t
check ';' readfil5-csv to-csv --delimiter = ';'
check 'iso-8859-1|utf-8|windows-1252' readfil5-csv to-list -e ''
check 'windows-1252' readfil5-csv to-list --encoding = w
check 'key,first,second|key,second,first' readfil5-csv to-csv --columns k
check 'dir.lst' readfil5-csv to-list -d tab notes.txt d
check 'dir.lst' readfil5-csv to-list --columns key,first,second notes.txt d
check 'dir.lst' readfil5-csv to-list --encoding = utf-8 notes.txt d
check '' readfil5-csv to-list -e utf-8 notes.txt dir.lst ''
check 'notes.txt' readfil5-csv to-csv -dtab n
check '' readfil5-csv to-csv --help ''
check '' readfil5-csv -V ''
# then file names, two of them; - is standard input or output.
check 'notes.txt' readfil5-csv to-list n
check 'a b.lst' readfil5-csv to-csv a
check 'lists' readfil5-csv to-csv li
check 'lists/Work.LST|lists/old|lists/people.lst|lists/readme' readfil5-csv to-csv --raw lists/
check 'dir.lst' readfil5-csv to-list - d
check 'dir.lst' readfil5-csv to-list --header notes.txt d
check '' readfil5-csv to-csv dir.lst out.csv ''
check '' readfil5-csv to-list - dir.lst ''
# after --, every word is a name, even one that begins with -.
check '' readfil5-csv to-list -- -a.csv -b.lst ''
check 'dir.lst' readfil5-csv to-list -- -a.csv d
# readfil5-dir: its commands, --paper for pdf and print, then file names: one
# DIR file, and for pdf the PDF after it.
check 'edit|pdf|print|view' readfil5-dir ''
check 'pdf|print' readfil5-dir p
check '--help|--version|-V|-h' readfil5-dir -
check '--help|--version|-V|-h' readfil5-dir view -
check '--help|--paper|--version|-V|-h' readfil5-dir pdf -
check '--help|--version|-V|-h' readfil5-dir print --paper letter -
check 'a4|letter' readfil5-dir print --paper ''
check 'letter' readfil5-dir pdf --paper l
# bash makes --paper=letter three words: the value is not a file.
check 'a4|letter' readfil5-dir pdf --paper = ''
check 'dir.lst' readfil5-dir print --paper = letter d
check '--help|--version|-V|-h' readfil5-dir print --paper=letter -
check 'dir.lst' readfil5-dir view d
check 'dir.lst' readfil5-dir pdf --paper a4 d
check 'notes.txt' readfil5-dir pdf dir.lst n
check '' readfil5-dir view dir.lst ''
check '' readfil5-dir pdf dir.lst out.pdf ''
check 'lists/Work.LST|lists/old|lists/people.lst|lists/readme' readfil5-dir edit -- lists/
check '' readfil5-dir --help ''

# The user's glob and match settings are as they were after a completion
# in this very shell (the checks above ran in subshells).
COMP_WORDS=(readfil5 lists/)
COMP_CWORD=1
_readfil5 readfil5 lists/ readfil5
[[ $(shopt -p nullglob nocaseglob nocasematch dotglob) == "$settings" ]] ||
  fail "the shell's settings changed: $(shopt -p nullglob nocaseglob nocasematch dotglob)"

((failures == 0)) || exit 1
echo "completion: all cases pass"
