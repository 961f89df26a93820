#!/usr/bin/env bash
# The pictures of the first page of the PDF that readfil5-dir makes of the
# example list's DIR file (examples/dir.lst sorted and listed by the real
# readfil5), drawn by poppler's pdftoppm:
#   docs/dir-first-page.png                      the README's picture
#   whole_program/dir_test_data/first_page.pgm   the test's reference (50 dpi,
#                                                grey), which DirPdfPicture
#                                                compares with
# The DIR file is given a fixed date, and the heading shows it in UTC, so that
# the pictures stay the same from run to run.
#   scripts/dir-pictures.sh [BUILD_DIR]   (default: build)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$repo/build}")
for program in readfil5 readfil5-dir; do
  [[ -x $build/app/$program ]] || { echo "no $program in $build/app" >&2; exit 2; }
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/readfil5-dir-pictures.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

cp "$repo/examples/dir.lst" "$scratch/dir.lst"
(cd "$scratch" && "$build/app/readfil5" --dir dir >/dev/null)
touch -d '2027-01-01 12:00:00 UTC' "$scratch/dir"
(cd "$scratch" && TZ=UTC "$build/app/readfil5-dir" pdf)
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$scratch/dir.pdf" "$scratch/page"
cp "$scratch/page.png" "$repo/docs/dir-first-page.png"
pdftoppm -gray -r 50 -f 1 -l 1 -singlefile "$scratch/dir.pdf" "$scratch/page"
cp "$scratch/page.pgm" "$repo/whole_program/dir_test_data/first_page.pgm"
echo "docs/dir-first-page.png and whole_program/dir_test_data/first_page.pgm made"
