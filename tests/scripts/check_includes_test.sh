#!/usr/bin/env bash
# The layer check's own test: a small tree with a table of two layers, where a clean tree
# passes and each bad form of include (quoted, angled, climbing with "..") is refused by
# name. Usage: check_includes_test.sh PATH/TO/check-includes.sh
set -uo pipefail
check=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

mkdir -p "$root/scripts" "$root/src/low" "$root/src/high"
cat >"$root/scripts/include-layers.txt" <<'TABLE'
src/low:
src/high:  low
TABLE
cat >"$root/CMakeLists.txt" <<'CMAKE'
zr_library(low)
zr_library(high low)
CMAKE
printf '#pragma once\n#include <vector>\n' >"$root/src/low/low.h"
printf '#include "low/low.h"\n#include <string>\n' >"$root/src/high/high.cc"
printf '#pragma once\n' >"$root/src/high/high.h"

output=$(bash "$check" "$root" 2>&1) || fail "a clean tree is refused: $output"

declare -A bad=(
  [quoted.cc]='#include "high/high.h"'
  [angled.cc]='#include <high/high.h>'
  [climbing.cc]='#include "../high/high.h"'
)
for name in "${!bad[@]}"; do
  printf '%s\n' "${bad[$name]}" >"$root/src/low/$name"
done
output=$(bash "$check" "$root" 2>&1)
status=$?
[ $status -ne 0 ] || fail "a tree with bad includes passes"
for name in "${!bad[@]}"; do
  grep -q "src/low/$name:1:" <<<"$output" || fail "src/low/$name is not refused: $output"
done
grep -q "climbs with '..'" <<<"$output" || fail "the '..' include is not named as such: $output"

# An include the library does not link is a breach of the build, not only of the table.
rm "$root"/src/low/{quoted,angled,climbing}.cc
printf 'zr_library(low)\nzr_library(high)\n' >"$root/CMakeLists.txt"
output=$(bash "$check" "$root" 2>&1) && fail "a library that includes what it does not link passes"
grep -q "zr_library(high) links ''" <<<"$output" || fail "the missing link is not named: $output"

# The base's test support: a test folder whose source folder may include the base may
# include it; any other may not.
mkdir -p "$root/src/base" "$root/tests/base_support" "$root/tests/high" "$root/tests/low"
printf 'src/low:\nsrc/base:  low\nsrc/high:  base low\ntests/base_support:  base low\n' \
  >"$root/scripts/include-layers.txt"
printf 'zr_library(low)\nzr_library(base low)\nzr_library(high base low)\n' >"$root/CMakeLists.txt"
printf '#include "low/low.h"\n' >"$root/src/base/base.cc"
printf '#include "base/base.h"\n' >>"$root/src/high/high.cc"
printf '#pragma once\n#include "base/base.h"\n' >"$root/tests/base_support/sample.h"
printf '#include "base_support/sample.h"\n' >"$root/tests/high/high_test.cc"
printf '#include "base_support/sample.h"\n' >"$root/tests/low/low_test.cc"
printf '#pragma once\n' >"$root/src/base/base.h"
output=$(bash "$check" "$root" 2>&1) && fail "a test folder below the base includes its test support"
grep -q "tests/low/low_test.cc:1: includes base_support/" <<<"$output" ||
  fail "the base's test support below the base is not refused: $output"
grep -q "tests/high/" <<<"$output" && fail "a user of the base may not include its test support: $output"

if [ $failures -eq 0 ]; then
  echo "check-includes: a clean tree passes, every bad include is refused"
else
  echo "check-includes: $failures case(s) not as expected"
  exit 1
fi
