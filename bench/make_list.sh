#!/usr/bin/env bash
# Writes a list file of N random 96-byte records: every byte is a letter (either
# case), a digit, a blank or a full stop, so no record holds a character the
# work files cannot carry and no key is blank in practice.
#   bench/make_list.sh N FILE
set -euo pipefail

if [[ $# -ne 2 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 RECORDS FILE" >&2
  exit 2
fi
records=$1
file=$2

# 64 characters, repeated four times: each of the 256 byte values of the random
# stream maps to one of them with equal weight.
alphabet="$(printf '%s' {A..Z} {a..z} {0..9}) ."
table="$alphabet$alphabet$alphabet$alphabet"
head -c "$((records * 96))" /dev/urandom | LC_ALL=C tr '\000-\377' "$table" >"$file"
