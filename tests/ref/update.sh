#!/usr/bin/env bash
# Regenerates the expected grid (grid.json) of every reference session, or of the sessions named, from
# its recording, size.json and config.json, with the current terminal code. Run it after a change
# that deliberately alters what the sessions produce, then review the change before keeping it:
#   git diff --stat tests/ref;  vozizu-replay --text tests/ref/NAME/vozizu.recording
#
# Usage: tests/ref/update.sh [-r PATH_TO_VOZIZU_REPLAY] [NAME...]
# The default binary is build/native/tools/vozizu-replay (build it first: cmake --build --preset native).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
replay="$here/../../build/native/tools/vozizu-replay"
if [ "${1:-}" = "-r" ]; then
  replay="$2"
  shift 2
fi
[ -x "$replay" ] || { echo "update.sh: no vozizu-replay at $replay (build it, or pass -r PATH)" >&2; exit 2; }

# The decimal value of "key":N in a one-line JSON file.
json_number() {
  sed -n "s/.*\"$2\":\([0-9][0-9]*\).*/\1/p" "$1"
}

if [ "$#" -eq 0 ]; then
  set -- $(cd "$here" && for d in */; do [ -f "$d/vozizu.recording" ] && echo "${d%/}"; done)
fi
for name in "$@"; do
  dir="$here/$name"
  [ -f "$dir/vozizu.recording" ] || { echo "update.sh: $dir has no vozizu.recording" >&2; exit 2; }
  columns="$(json_number "$dir/size.json" columns)"
  lines="$(json_number "$dir/size.json" screen_lines)"
  history="$(json_number "$dir/config.json" history_size)"
  [ -n "$columns" ] && [ -n "$lines" ] && [ -n "$history" ] \
    || { echo "update.sh: cannot read the size or history of $name" >&2; exit 2; }
  "$replay" --size "${columns}x${lines}" --history "$history" --grid "$dir/grid.json" "$dir/vozizu.recording"
  echo "$name: grid.json regenerated (${columns}x${lines}, history $history)"
done
