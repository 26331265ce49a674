#!/usr/bin/env bash
# Prepares the demo directory for `make run` on first use: a configuration whose
# download, upload and work directories lie inside it, the user's name set, the
# archivers found, and two sample packets built by the packet tool from the readable files
# in demo-data/ and zipped with Info-ZIP zip, ready for BBS, Import: the door's own
# DEMOBBS.DL and the QWK packet DEMOQWK.QWK.
# Running it again changes nothing; delete the demo directory to start afresh.
#
#   bash scripts/prepare-demo.sh BUILD_DIR DEMO_DIR
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: bash scripts/prepare-demo.sh BUILD_DIR DEMO_DIR" >&2
  exit 2
fi

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
demo=$2
marker=.demo-prepared
bbs=DEMOBBS

mkdir -p "$demo"
demo=$(cd "$demo" && pwd)
[ -f "$demo/$marker" ] && exit 0

zpacket=$build/tools/zpacket
if [ ! -x "$zpacket" ]; then
  cmake --build "$build" --target zpacket
fi

mkdir -p "$demo/download" "$demo/upload" "$demo/work"

# The reader runs inside the demo directory, so the directories are stored relative to it.
if [ ! -f "$demo/CONFIG.ZYR" ]; then
  (cd "$demo" && "$zpacket" demo-config CONFIG.ZYR "DEMO USER")
fi

if ! command -v zip >/dev/null; then
  echo "prepare-demo: Info-ZIP zip is not installed; no sample packet was made." >&2
  exit 1
fi

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
"$zpacket" build "$bbs" "$staging" \
  --conferences "$repo/demo-data/conferences.txt" \
  --messages "$repo/demo-data/messages.txt" \
  --report "$repo/demo-data/report.txt" \
  --door-format 16 --max-lines 99
rm -f "$demo/download/$bbs.DL"
zip -q -j "$demo/download/$bbs.DL" "$staging/$bbs.LST" "$staging/$bbs.ml" "$staging/$bbs.TXT"

qwk=DEMOQWK
mkdir "$staging/qwk"
"$zpacket" build-qwk "$qwk" "$staging/qwk" \
  --conferences "$repo/demo-data/conferences.txt" \
  --messages "$repo/demo-data/messages.txt" \
  --user "DEMO USER"
rm -f "$demo/download/$qwk.QWK"
zip -q -j "$demo/download/$qwk.QWK" "$staging/qwk/"*

touch "$demo/$marker"
echo "Demo prepared in $demo: choose BBS, Import to read the sample packets $bbs.DL and $qwk.QWK."
