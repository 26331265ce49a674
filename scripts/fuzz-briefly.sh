#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while on its seed
# corpus (tests/fuzz/corpus/<target>). A crash, leak, hang or sanitizer report fails the
# run. The targets share FUZZ_TOTAL_SECONDS (default 105, so that the whole stage with its
# build stays within three minutes); FUZZ_SECONDS sets the time of each instead.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f tests/fuzz/CMakeLists.txt ] || { echo "no fuzz targets"; exit 0; }

BUILD=build-fuzz
if [ ! -f $BUILD/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B $BUILD -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZR_FUZZ=ON -DZR_TESTS=ON -DZR_BENCH=OFF >/dev/null
fi
cmake --build $BUILD -j "${FUZZ_JOBS:-$(nproc)}" --target fuzz_targets

targets=$(find $BUILD/tests/fuzz -maxdepth 1 -name 'fuzz_*' -type f -perm -u+x | wc -l)
SECONDS_EACH=${FUZZ_SECONDS:-$(((${FUZZ_TOTAL_SECONDS:-105} + targets - 1) / targets))}

for target in $BUILD/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  work=fuzz-work/$name
  # The log stays outside the corpus directory: libFuzzer reads every file there as an
  # input and deletes those it reduces.
  mkdir -p "$work/corpus"
  seeds=tests/fuzz/corpus/$name
  [ -d "$seeds" ] || seeds=
  echo "fuzzing $name for ${SECONDS_EACH}s"
  (cd "$work" && "../../$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
      corpus ${seeds:+"../../$seeds"} >log.txt 2>&1) || { tail -n 40 "$work/log.txt"; exit 1; }
done
echo "fuzzing: no crash"
