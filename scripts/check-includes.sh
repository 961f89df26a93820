#!/usr/bin/env bash
# The folders are layers, and each may include only what its CMakeLists.txt says
# it uses (its DEPS). The build gives each library only the include paths of the
# folders it links, so a header beyond them does not compile; this check holds
# every source to the folders its DEPS name themselves, and to the host rules:
# - product code includes headers of its own folder and of the folders its DEPS
#   name, as the table LAYERS lists them (CMake writes it at configure time,
#   build/layers.txt by default; every folder may also include base/);
# - only platform/ (the host) includes headers beyond the C++ standard library
#   (curses, POSIX), but for cairo's and pango's, which pages/ alone includes;
#   cp437/, dirfile/ and keys/ stay free of them in their tests too;
# - product code includes no test support, no GoogleTest and nothing of fuzz/;
# - a folder's tests, and its test support in test_support/LAYER/, may also
#   include what the folders below reach, the shared test_support/, and the
#   test support of those layers; test_support/ itself includes no folder of the
#   program;
# - the fuzz targets live in fuzz/, which stands above every folder: it may
#   include all of them and all test support, and nothing includes it.
#   scripts/check-includes.sh [LAYERS]
set -euo pipefail
layers=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/.."
layers=${layers:-build/layers.txt}
if [[ ! -f $layers ]]; then
  echo "no table of the layers at $layers: configure the build first (cmake -S . -B build)" >&2
  exit 2
fi

# What each folder's product code may include besides itself and base/.
declare -A USES=()
while IFS= read -r line; do
  [[ -z $line || $line == '#'* ]] && continue
  folder=${line%%:*}
  uses=${line#*:}
  USES[$folder]=${uses# }
done <"$layers"
# Folders whose product code may include host headers (curses, POSIX, iconv).
HOST_FOLDERS="platform/files platform/process platform/terminal platform/text"
# Folders whose sources, tests included, use the C++ standard library alone.
PURE_FOLDERS="cp437 dirfile keys"
# The one folder that draws PDF pages: its product code may include cairo's
# and pango's headers, and nothing else beyond the C++ standard library.
PAGE_FOLDERS="pages"

# The folder a path belongs to: the longest known folder it starts with.
folderOf() {
  local path=$1 folder
  case $path in
    test_support/*/*) folder=${path#test_support/}; echo "test_support/${folder%%/*}"; return ;;
    test_support/*) echo test_support; return ;;
    platform/*/*) folder=${path#platform/}; echo "platform/${folder%%/*}"; return ;;
  esac
  echo "${path%%/*}"
}

# Every folder that `folder` reaches through USES, itself and base/ included.
declare -A REACH=()
reach() {
  local folder=$1
  [[ -n ${REACH[$folder]+set} ]] && return
  local seen=" $folder base " todo=${USES[$folder]} next
  while [[ -n ${todo// /} ]]; do
    read -r next todo <<<"$todo"
    [[ $seen == *" $next "* ]] && continue
    seen+="$next "
    todo+=" ${USES[$next]}"
  done
  REACH[$folder]=$seen
}

# The test support of the folders a test of `folder` may use.
testSupportOf() {
  local folder=$1 used layers=" test_support "
  reach "$folder"
  for used in ${REACH[$folder]}; do
    layers+="test_support/${used%%/*} "
  done
  echo "$layers"
}

status=0
fail() {
  echo "$1: $2"
  status=1
}

while IFS= read -r source; do
  folder=$(folderOf "$source")
  kind=product
  case $source in
    fuzz/*) kind=fuzzer ;;
    *_test.cc) kind=test ;;
    *_fuzzer.cc)
      fail "$source" "is a fuzz target, and those live in fuzz/"
      continue
      ;;
  esac
  layer=$folder
  if [[ $folder == test_support/* ]]; then
    kind=support
    layer=${folder#test_support/}
    [[ $layer == platform ]] && layer=platform/terminal
  fi
  if [[ $folder != test_support && $folder != fuzz && -z ${USES[$layer]+set} ]]; then
    fail "$source" "is in a folder that no CMakeLists.txt makes a layer (readfil5_folder)"
    continue
  fi

  # The folders this source may include.
  allowed=" $folder "
  case $folder in
    test_support) ;;
    fuzz)
      for layer in "${!USES[@]}"; do
        allowed+="$layer test_support/${layer%%/*} "
      done
      allowed+="base test_support "
      ;;
    *)
      reach "$layer"
      if [[ $kind == product ]]; then
        allowed+="base ${USES[$layer]} "
      else
        allowed+="${REACH[$layer]} $(testSupportOf "$layer") "
        [[ $folder == test_support/platform ]] &&
          allowed+="platform/files platform/process platform/terminal "
      fi
      ;;
  esac

  while IFS= read -r line; do
    if [[ $line =~ ^#include\ \"([^\"]+)\" ]]; then
      included=${BASH_REMATCH[1]}
      target=$(folderOf "$included")
      [[ $allowed == *" $target "* ]] || fail "$source" "may not include \"$included\""
    elif [[ $line =~ ^#include\ \<([^\>]+)\> ]]; then
      included=${BASH_REMATCH[1]}
      [[ $included =~ ^[a-z_]+$ ]] && continue
      if [[ $included == gtest/* || $included == gmock/* ]]; then
        [[ $kind == product ]] && fail "$source" "is product code and may not include <$included>"
        continue
      fi
      if [[ " $PAGE_FOLDERS " == *" $folder "* && ($included == cairo*.h || $included == pango/*) ]]; then
        continue
      fi
      if [[ " $PURE_FOLDERS " == *" $folder "* ]]; then
        fail "$source" "uses the C++ standard library alone and may not include <$included>"
      elif [[ $kind == product && " $HOST_FOLDERS " != *" $folder "* && $folder != test_support* ]]; then
        fail "$source" "is not in platform/ and may not include the host header <$included>"
      fi
    fi
  done < <(grep -E '^#include' "$source")
done < <(find . -mindepth 2 \( -name '*.cc' -o -name '*.h' \) ! -path './build*' ! -path './.git/*' \
           | sed 's|^\./||' | sort)
exit "$status"
