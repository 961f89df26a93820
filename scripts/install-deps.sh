#!/usr/bin/env bash
# Installs the Debian packages that readfil5 needs, when they are missing. As
# root it installs them; otherwise it names them.
#   scripts/install-deps.sh            building the program alone
#   scripts/install-deps.sh --package  building it and its Debian package
#   scripts/install-deps.sh --tests    building it with its tests, which also
#                                      make the package and check the manuals
#   scripts/install-deps.sh --fuzz     the tests' set, and clang with its
#                                      libFuzzer and sanitizer runtimes
set -euo pipefail

build=(g++ cmake ninja-build pkg-config libncurses-dev libcairo2-dev libpango1.0-dev fonts-dejavu-core)
package=(dpkg-dev file)
# miller and csvkit (and python3 with it) read the CSV of readfil5-csv's tests
# as other tools do; those checks are skipped where they are missing.
tests=(libgtest-dev libgmock-dev libvterm-dev mandoc lintian less poppler-utils util-linux miller
  csvkit)
fuzz=(clang-16 libclang-rt-16-dev)

case "${1:-}" in
  "") packages=("${build[@]}") ;;
  --package) packages=("${build[@]}" "${package[@]}") ;;
  --tests) packages=("${build[@]}" "${package[@]}" "${tests[@]}") ;;
  --fuzz) packages=("${build[@]}" "${package[@]}" "${tests[@]}" "${fuzz[@]}") ;;
  *)
    echo "usage: $0 [--package|--tests|--fuzz]" >&2
    exit 2
    ;;
esac

missing=()
for name in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$name" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$name")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "readfil5 needs these Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
