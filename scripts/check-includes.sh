#!/usr/bin/env bash
# Checks every include of a project path in the tracked sources against the table of
# allowed layers in scripts/include-layers.txt, and that each library of src/ links in
# CMakeLists.txt exactly the folders its sources include. Both forms count,
# '#include "folder/..."' and '#include <folder/...>', where folder is one of the
# project's source folders; an include that climbs with ".." is refused outright, since
# it would reach a folder without naming it. Prints each breach and fails when there is
# one.
#
# Usage: check-includes.sh [ROOT]   (default: the checkout this script belongs to; with
# ROOT, the sources are every .cc and .h file below it, for the script's own test)
set -euo pipefail
if [ $# -gt 0 ]; then
  cd "$1"
  sources=$(find . -type f \( -name '*.cc' -o -name '*.h' \) | sed 's#^\./##' | sort)
else
  cd "$(dirname "$0")/.."
  sources=$(git ls-files -- '*.cc' '*.h')  # fails outside a checkout
fi

table=scripts/include-layers.txt

# The project's folders an include can name: those of src/ and tests/, and the top ones.
project_folders=" $( (ls -d src/*/ tests/*/ 2>/dev/null | xargs -r -n1 basename; echo programs bench tools) | sort -u | xargs) "

# The allowed folders of a source folder (src/base, tests/base, programs, ...).
allowed_for() {
  local folder=$1 row
  row=$(awk -v f="$folder:" '$1 == f { $1 = ""; print; found = 1 } END { exit !found }' "$table") ||
    case $folder in
      tests/*)
        row="$(allowed_for "src/${folder#tests/}") ${folder#tests/} support"
        [[ " $row " == *" base "* ]] && row="$row base_support"
        ;;
      *) return 1 ;;
    esac
  echo "$row"
}

# Prints "line:path" for every include of `file`, quoted or angled, the path as written.
includes_of() {
  awk '/^[ \t]*#[ \t]*include[ \t]*["<]/ {
         path = $0; sub(/^[^"<]*["<]/, "", path); sub(/[">].*/, "", path)
         print FNR ":" path }' "$1"
}

# The project folder an include path names, or nothing for a system or same-folder one.
folder_of() {
  local path=$1
  [[ $path == */* ]] || return 0
  local first=${path%%/*}
  [[ $project_folders == *" $first "* ]] && echo "$first"
  return 0
}

status=0
while IFS= read -r file; do
  [ -n "$file" ] || continue
  case $file in
    src/* | tests/*) folder=$(cut -d/ -f1,2 <<<"$file") ;;
    *) folder=${file%%/*} ;;
  esac
  if ! allowed=$(allowed_for "$folder"); then
    echo "$file: folder $folder is missing from $table"
    status=1
    continue
  fi
  own=${folder#*/}
  while IFS=: read -r line path; do
    if [[ $path == ../* || $path == */../* || $path == .. ]]; then
      echo "$file:$line: includes $path, which climbs with '..'; name the folder instead"
      status=1
      continue
    fi
    target=$(folder_of "$path")
    [[ -z $target || $target == "$own" || " $allowed " == *" $target "* ]] && continue
    echo "$file:$line: includes $target/, which $folder may not include"
    status=1
  done < <(includes_of "$file")
done <<<"$sources"

# Each library of src/ links exactly the folders its sources include (CMakeLists.txt).
for dir in src/*/; do
  name=$(basename "$dir")
  included=$(for file in "$dir"*.cc "$dir"*.h; do
               [ -f "$file" ] || continue
               includes_of "$file" | while IFS=: read -r _ path; do folder_of "$path"; done
             done | { grep -vx "$name" || true; } | sort -u | xargs)
  linked=$(sed -nE "s/^zr_library\($name( (.*))?\)$/\2/p" CMakeLists.txt | tr ' ' '\n' | sort -u | xargs)
  if [ "$included" != "$linked" ]; then
    echo "CMakeLists.txt: zr_library($name) links '$linked' but src/$name includes '$included'"
    status=1
  fi
done

[ $status -eq 0 ] && echo "includes: every layer as allowed, every library links what it includes"
exit $status
