#!/usr/bin/env bash
# Every source file of a folder is named in that folder's CMakeLists.txt: the
# lists are written by hand, and a file left out of them would silently not be
# built, or its tests not run.
#   scripts/check-source-lists.sh
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
# A source belongs to the nearest folder above it that has a CMakeLists.txt.
while IFS= read -r source; do
  folder=$(dirname "$source")
  while [ ! -f "$folder/CMakeLists.txt" ] && [ "$folder" != . ]; do folder=$(dirname "$folder"); done
  list=$folder/CMakeLists.txt
  name=${source#"$folder"/}
  if ! grep -Eq "(^|[[:space:](])${name//./\\.}([[:space:])]|$)" "$list"; then
    echo "$source is not named in $list"
    status=1
  fi
done < <(find . -mindepth 2 -name '*.cc' ! -path './build*' ! -path './.git/*' \
           | sed 's|^\./||' | sort)
exit "$status"
