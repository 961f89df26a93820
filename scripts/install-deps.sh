#!/usr/bin/env bash
# Installs the Debian packages that building and testing readfil5 needs, when
# they are missing. As root it installs them; otherwise it names them. With
# --fuzz, also clang and its libFuzzer and sanitizer runtimes for the fuzz build.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libgmock-dev libvterm-dev)
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang-16 libclang-rt-16-dev)
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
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
