#!/usr/bin/env bash
# The namespaces are the folders. This check holds every source to that:
# - the code of a folder is in the namespace of its name (cp437/ in cp437::,
#   its tests too), or in one nested in it (files::quoted_line);
# - the four platform/ folders are one host layer, platform::;
# - test_support/LAYER/ is in LAYER's namespace, beside what it stands in for,
#   and the shared test_support/ in test_support::;
# - another folder's namespace is opened only to declare its classes ahead
#   (class HostFiles;) or to give GoogleTest a way to print one of its types
#   (PrintTo, operator<<), which must stand in the type's namespace;
# - no namespace is called testing, which is GoogleTest's.
#   scripts/check-namespaces.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# The namespace the code of a source belongs in.
namespaceOf() {
  local path=$1 layer
  case $path in
    test_support/*/*) layer=${path#test_support/}; echo "${layer%%/*}" ;;
    test_support/*) echo test_support ;;
    *) echo "${path%%/*}" ;;
  esac
}

status=0
while IFS= read -r source; do
  awk -v source="$source" -v expected="$(namespaceOf "$source")" '
    function fail(message) { print source ":" FNR ": " message; failed = 1 }
    # A line that declares a class ahead, or says nothing.
    function declaresAhead(line) {
      return line ~ /^[ \t]*$/ || line ~ /^[ \t]*\/\// ||
             line ~ /^[ \t]*(class|struct) [A-Za-z_][A-Za-z0-9_]*;$/
    }
    /^namespace ([A-Za-z_:]*::)?testing( |$)/ || /^namespace [A-Za-z_:]* = .*::testing;/ {
      fail("no namespace is called testing, which is GoogleTest\x27s")
    }
    /^namespace [A-Za-z_:]* ?\{/ {
      name = $2 == "{" ? "" : $2
      if (depth == 0 && name != "" && name != expected && index(name, expected "::") != 1) {
        foreign[depth + 1] = name
      } else {
        foreign[depth + 1] = ""
      }
      aheadOnly[depth + 1] = 1
      opened[depth + 1] = FNR
      ++depth
      next
    }
    depth > 0 && /^\}  \/\/ namespace/ {
      --depth
      next
    }
    # A short block of declarations ahead closes without a comment.
    depth > 0 && /^\}$/ && aheadOnly[depth] {
      --depth
      next
    }
    depth > 0 {
      if (!declaresAhead($0)) aheadOnly[depth] = 0
      if (foreign[depth] != "" && !aheadOnly[depth] && $0 ~ /^[A-Za-z]/ &&
          $0 !~ /(PrintTo|operator<<)\(/) {
        fail("belongs in " expected ":: but opens " foreign[depth] ":: (line " opened[depth] \
             ") for more than declaring its classes ahead or printing them")
        foreign[depth] = ""
      }
    }
    END { exit failed }
  ' "$source" || status=1
done < <(find . -mindepth 2 \( -name '*.cc' -o -name '*.h' \) ! -path './build*' ! -path './.git/*' \
           | sed 's|^\./||' | sort)
exit "$status"
