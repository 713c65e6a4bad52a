#!/usr/bin/env bash
# Installs what is missing, builds the Windows product and starts it under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$VOZIZU_ROOT"

"$VOZIZU_ROOT/scripts/setup.sh"
VOZIZU_MINGW_PREFIX="$(cat "$VOZIZU_MINGW_PREFIX_FILE")"
cmake --preset windows -DVOZIZU_MINGW_PREFIX="$VOZIZU_MINGW_PREFIX" >/dev/null
cmake --build --preset windows

exe="$VOZIZU_ROOT/build/windows/vozizu/vozizu.exe"
if [ ! -x "$exe" ]; then
  die "the terminal program is not part of the build yet (see README: what does not work yet)"
fi
wine_env
exec wine "$exe" "$@"
