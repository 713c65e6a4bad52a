#!/usr/bin/env bash
# Installs what is missing, builds the Windows product and starts it under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$VOZIZU_ROOT"

"$VOZIZU_ROOT/scripts/setup.sh"
VOZIZU_MINGW_PREFIX="$(cat "$VOZIZU_MINGW_PREFIX_FILE")"
cmake --preset windows -DVOZIZU_MINGW_PREFIX="$VOZIZU_MINGW_PREFIX" >/dev/null
cmake --build --preset windows --target vozizu wine_console_shim

if [ -z "${DISPLAY:-}" ]; then
  die "no X display: set DISPLAY to the display the terminal should open on (for example DISPLAY=:0)"
fi
wine_env
exe="$VOZIZU_ROOT/build/windows/bin/vozizu.exe"
if [ "$#" -eq 0 ]; then
  # Wine has no PowerShell, and a shell started in Wine's pseudoconsole does not get the console as its
  # standard handles: without arguments the terminal runs cmd through a shim that hands them over. Wine
  # has no Consolas either (the default font); the system's DejaVu Sans Mono is used instead.
  # Ctrl+C at cmd's prompt ends Wine's console host and everything in it (see the README's note):
  # --hold keeps the window and its last screen open when that happens.
  shim="$(winepath -w "$VOZIZU_ROOT/build/windows/tools/wine_console_shim.exe" 2>/dev/null)"
  log "under Wine, Ctrl+C at the cmd prompt ends the session; the window then stays open (close it to quit)"
  exec wine "$exe" --hold -o 'font.normal={family="DejaVu Sans Mono",style="Book"}' -e "$shim" cmd
fi
exec wine "$exe" "$@"
