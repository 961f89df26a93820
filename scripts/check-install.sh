#!/usr/bin/env bash
# Checks what installing readfil5 from a build tree gives: exactly the two
# programs and their two manual pages, and programs that run from there.
#   scripts/check-install.sh prefix BUILD VERSION    cmake --install into a scratch prefix
#   scripts/check-install.sh package BUILD VERSION   cpack -G DEB; the package's files,
#                                                    fields and dependencies, unpacked
# CMAKE and CPACK name the tools to use (default: those on the PATH).
set -euo pipefail
mode=$1
build=$2
version=$3
cmake=${CMAKE:-cmake}
cpack=${CPACK:-cpack}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/readfil5-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "check-install: $*" >&2
  exit 1
}

# check_tree ROOT: ROOT holds the four files and nothing else, and they work.
check_tree() {
  local root=$1 found expected
  found=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
  expected=$(printf '%s\n' bin/readfil5 bin/readfil5-csv share/man/man1/readfil5-csv.1 \
    share/man/man1/readfil5.1)
  [[ $found == "$expected" ]] || fail "installed files differ:"$'\n'"$found"$'\n'"expected:"$'\n'"$expected"
  [[ -x $root/bin/readfil5 && -x $root/bin/readfil5-csv ]] || fail "the programs are not executable"
  [[ $("$root/bin/readfil5" --version) == "readfil5 $version" ]] || fail "readfil5 --version"
  [[ $("$root/bin/readfil5-csv" --version) == "readfil5-csv $version" ]] ||
    fail "readfil5-csv --version"
  grep -q "^\.Os readfil5 $version\$" "$root/share/man/man1/readfil5.1" ||
    fail "the manual page does not carry the version"
}

case $mode in
  prefix)
    "$cmake" --install "$build" --prefix "$scratch/prefix" >"$scratch/log" ||
      fail "cmake --install failed: $(cat "$scratch/log")"
    check_tree "$scratch/prefix"
    ;;
  package)
    (cd "$scratch" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out") \
      >"$scratch/log" 2>&1 || fail "cpack failed: $(cat "$scratch/log")"
    deb=$(find "$scratch/out" -maxdepth 1 -name '*.deb')
    [[ $(basename "$deb") == readfil5_${version}_*.deb ]] || fail "package file: $deb"
    [[ $(dpkg-deb -f "$deb" Package) == readfil5 ]] || fail "package name"
    [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version"
    depends=$(dpkg-deb -f "$deb" Depends)
    [[ $depends =~ (^|, )libncursesw6( |,|$) ]] || fail "no dependency on libncursesw6: $depends"
    [[ $depends =~ (^|, )libc6( |,|$) ]] || fail "no dependency on libc6: $depends"
    dpkg-deb --contents "$deb" >"$scratch/contents"
    grep -q ' \./usr/bin/readfil5$' "$scratch/contents" || fail "no /usr/bin/readfil5"
    dpkg-deb -x "$deb" "$scratch/root"
    check_tree "$scratch/root/usr"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
