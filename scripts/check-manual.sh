#!/usr/bin/env bash
# Checks manual pages with mandoc's linter, at its strictest level. Only the
# notes that a page it refers to is not installed on this machine are let
# through: they depend on the machine, not on the page.
#   scripts/check-manual.sh MANDOC PAGE...
set -euo pipefail
mandoc=$1
shift
status=0
for page in "$@"; do
  notes=$("$mandoc" -T lint -W style "$page" 2>&1 |
    grep -v -e 'referenced manual not found' -e 'mandoc.db' || true)
  if [[ -n $notes ]]; then
    echo "$notes"
    status=1
  fi
  # The page must render, too.
  "$mandoc" -T utf8 "$page" >/dev/null
done
exit "$status"
