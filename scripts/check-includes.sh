#!/usr/bin/env bash
# Checks every '#include "folder/..."' line of the tracked sources against the table of
# allowed layers in scripts/include-layers.txt, and that each library of src/ links in
# CMakeLists.txt exactly the folders its sources include. Prints each breach and fails
# when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

table=scripts/include-layers.txt

# The allowed folders of a source folder (src/base, tests/base, programs, ...).
allowed_for() {
  local folder=$1 row
  row=$(awk -v f="$folder:" '$1 == f { $1 = ""; print; found = 1 } END { exit !found }' "$table") ||
    case $folder in
      tests/*) row="$(allowed_for "src/${folder#tests/}") ${folder#tests/} support" ;;
      *) return 1 ;;
    esac
  echo "$row"
}

sources=$(git ls-files -- '*.cc' '*.h')  # fails outside a checkout
status=0
while IFS= read -r file; do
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
  while IFS=: read -r line target; do
    [[ $target == "$own" || " $allowed " == *" $target "* ]] && continue
    echo "$file:$line: includes $target/, which $folder may not include"
    status=1
  done < <(awk '/^[ \t]*#[ \t]*include[ \t]+"[a-z_]+\// {
                 folder = $0; sub(/^[^"]*"/, "", folder); sub(/\/.*/, "", folder)
                 print FNR ":" folder }' "$file")
done <<<"$sources"

# Each library of src/ links exactly the folders its sources include (CMakeLists.txt).
for dir in src/*/; do
  name=$(basename "$dir")
  included=$(cat "$dir"*.cc "$dir"*.h 2>/dev/null |
    awk '/^[ \t]*#[ \t]*include[ \t]+"[a-z_]+\// { sub(/^[^"]*"/, ""); sub(/\/.*/, ""); print }' |
    { grep -vx "$name" || true; } | sort -u | xargs)
  linked=$(sed -nE "s/^zr_library\($name( (.*))?\)$/\2/p" CMakeLists.txt | tr ' ' '\n' | sort -u | xargs)
  if [ "$included" != "$linked" ]; then
    echo "CMakeLists.txt: zr_library($name) links '$linked' but src/$name includes '$included'"
    status=1
  fi
done

[ $status -eq 0 ] && echo "includes: every layer as allowed, every library links what it includes"
exit $status
