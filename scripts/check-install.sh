#!/usr/bin/env bash
# Checks what installing readfil5 from a build tree gives: exactly the two
# programs, their manual pages, bash completions, copyright and changelog,
# and programs that run from there.
#   scripts/check-install.sh prefix BUILD VERSION    cmake --install into a scratch prefix
#   scripts/check-install.sh package BUILD VERSION   cpack -G DEB; the package's files,
#                                                    fields, dependencies and recommendation,
#                                                    unpacked, and its hardened, stripped
#                                                    programs
#   scripts/check-install.sh lintian BUILD VERSION   cpack -G DEB; lintian finds no error
#                                                    and no warning in the package (exit
#                                                    status 77, a skip, without lintian)
# CMAKE and CPACK name the tools to use (default: those on the PATH); HARDENED=0
# says the build is not hardened (the sanitizer build), so that is not checked.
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

# gzip_is_reproducible FILE: FILE is gzip data whose header holds no file
# name and no time (gzip -n), so the same text always gives the same bytes.
gzip_is_reproducible() {
  gzip -t "$1" 2>/dev/null && [[ $(od -An -tx1 -j3 -N5 "$1" | tr -d ' ') == 0000000000 ]]
}

# check_tree ROOT: ROOT holds the eleven files and nothing else, and they work.
check_tree() {
  local root=$1 found expected page
  found=$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  expected=$(printf '%s\n' bin/readfil5 bin/readfil5-csv bin/readfil5-dir \
    share/bash-completion/completions/readfil5 share/bash-completion/completions/readfil5-csv \
    share/bash-completion/completions/readfil5-dir \
    share/doc/readfil5/changelog.gz share/doc/readfil5/copyright \
    share/man/man1/readfil5-csv.1.gz share/man/man1/readfil5-dir.1.gz \
    share/man/man1/readfil5.1.gz | LC_ALL=C sort)
  [[ $found == "$expected" ]] || fail "installed files differ:"$'\n'"$found"$'\n'"expected:"$'\n'"$expected"
  [[ -x $root/bin/readfil5 && -x $root/bin/readfil5-csv && -x $root/bin/readfil5-dir ]] ||
    fail "the programs are not executable"
  [[ $("$root/bin/readfil5" --version) == "readfil5 $version" ]] || fail "readfil5 --version"
  [[ $("$root/bin/readfil5-csv" --version) == "readfil5-csv $version" ]] ||
    fail "readfil5-csv --version"
  [[ $("$root/bin/readfil5-dir" --version) == "readfil5-dir $version" ]] ||
    fail "readfil5-dir --version"
  for page in readfil5.1 readfil5-csv.1 readfil5-dir.1; do
    gzip_is_reproducible "$root/share/man/man1/$page.gz" || fail "$page.gz is not gzip -n data"
    [[ $'\n'$(zcat "$root/share/man/man1/$page.gz")$'\n' == *$'\n'".Os readfil5 $version"$'\n'* ]] ||
      fail "the manual page $page does not carry the version"
  done
  gzip_is_reproducible "$root/share/doc/readfil5/changelog.gz" || fail "changelog.gz is not gzip -n data"
  [[ $(zcat "$root/share/doc/readfil5/changelog.gz") == "readfil5 ($version) "* ]] ||
    fail "the changelog's latest entry is not version $version"
  grep -q '^License: Expat$' "$root/share/doc/readfil5/copyright" || fail "copyright: no licence"
  grep -q '^ Permission is hereby granted' "$root/share/doc/readfil5/copyright" ||
    fail "copyright: no licence text"
}

# check_hardened PROGRAM: a position-independent program, its relocations
# read-only and bound at start, built with the stack protector and the
# checked functions, stripped, and without the compiler's .comment section.
check_hardened() {
  local program=$1 name header segments dynamic sections symbols
  name=$(basename "$program")
  # Each listing is read whole first: grep -q on a pipe would stop readelf
  # with SIGPIPE, which pipefail counts as a failure.
  header=$(readelf -hW "$program")
  segments=$(readelf -lW "$program")
  dynamic=$(readelf -dW "$program")
  sections=$(readelf -SW "$program")
  symbols=$(readelf --dyn-syms -W "$program")
  [[ $header =~ Type:\ *DYN ]] || fail "$name is not position-independent"
  [[ $segments == *GNU_RELRO* ]] || fail "$name has no read-only relocations"
  [[ $dynamic =~ FLAGS.*BIND_NOW ]] || fail "$name is not bound at start"
  [[ $sections == *" .symtab "* ]] && fail "$name is not stripped"
  [[ $sections == *" .comment "* ]] && fail "$name has a .comment section"
  [[ $symbols == *" __stack_chk_fail@"* ]] || fail "$name is not built with the stack protector"
  [[ $symbols =~ \ __[a-z]+_chk@ ]] || fail "$name uses none of the checked functions"
  return 0
}

# build_package: the .deb that cpack makes of the build tree, in the scratch
# directory; its path in $deb.
build_package() {
  (cd "$scratch" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out") \
    >"$scratch/log" 2>&1 || fail "cpack failed: $(cat "$scratch/log")"
  deb=$(find "$scratch/out" -maxdepth 1 -name '*.deb')
  [[ $(basename "$deb") == readfil5_${version}_*.deb ]] || fail "package file: $deb"
}

case $mode in
  prefix)
    "$cmake" --install "$build" --prefix "$scratch/prefix" >"$scratch/log" ||
      fail "cmake --install failed: $(cat "$scratch/log")"
    check_tree "$scratch/prefix"
    ;;
  package)
    build_package
    [[ $(dpkg-deb -f "$deb" Package) == readfil5 ]] || fail "package name"
    [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version"
    depends=$(dpkg-deb -f "$deb" Depends)
    [[ $depends =~ (^|, )libncursesw6( |,|$) ]] || fail "no dependency on libncursesw6: $depends"
    [[ $depends =~ (^|, )libc6( |,|$) ]] || fail "no dependency on libc6: $depends"
    # readfil5-dir's PDF: cairo, pango and the type that has every glyph.
    for needed in libcairo2 libpango-1.0-0 libpangocairo-1.0-0 fonts-dejavu-core; do
      [[ $depends =~ (^|, )$needed( |,|$) ]] || fail "no dependency on $needed: $depends"
    done
    recommends=$(dpkg-deb -f "$deb" Recommends)
    [[ $recommends == bash-completion ]] || fail "does not recommend bash-completion: $recommends"
    dpkg-deb --contents "$deb" >"$scratch/contents"
    grep -q ' \./usr/bin/readfil5$' "$scratch/contents" || fail "no /usr/bin/readfil5"
    dpkg-deb -x "$deb" "$scratch/root"
    check_tree "$scratch/root/usr"
    if [[ ${HARDENED:-1} == 1 ]]; then
      check_hardened "$scratch/root/usr/bin/readfil5"
      check_hardened "$scratch/root/usr/bin/readfil5-csv"
      check_hardened "$scratch/root/usr/bin/readfil5-dir"
    fi
    ;;
  lintian)
    if ! command -v lintian >/dev/null; then
      echo "check-install: SKIPPED: lintian is not installed (scripts/install-deps.sh --tests installs it)"
      exit 77
    fi
    build_package
    # Every tag, informational ones too, is shown; errors and warnings fail.
    # (As root, lintian also says on standard error that it would rather not
    # run as root; that is no finding about the package.)
    status=0
    lintian --display-info --fail-on error,warning "$deb" >"$scratch/lintian" 2>"$scratch/stderr" ||
      status=$?
    cat "$scratch/lintian"
    grep -v '^running with root privileges is not recommended!$' "$scratch/stderr" >&2 || true
    grep -q '^[EW]: ' "$scratch/lintian" && fail "lintian finds errors or warnings in $(basename "$deb")"
    ((status == 0)) || fail "lintian failed (exit status $status)"
    echo "lintian: no error and no warning in $(basename "$deb")"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
