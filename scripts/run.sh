#!/usr/bin/env bash
# Installs what is missing, builds the Windows product and starts it under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$VOZIZU_ROOT"

# Before setup and the build, which take minutes on a fresh machine.
if [ -z "${DISPLAY:-}" ]; then
  die "no X display: set DISPLAY to the display the terminal should open on (for example DISPLAY=:0)"
fi

"$VOZIZU_ROOT/scripts/setup.sh"
VOZIZU_MINGW_PREFIX="$(cat "$VOZIZU_MINGW_PREFIX_FILE")"
cmake --preset windows -DVOZIZU_MINGW_PREFIX="$VOZIZU_MINGW_PREFIX" >/dev/null
cmake --build --preset windows --target vozizu wine_console_shim

wine_env
exe="$VOZIZU_ROOT/build/windows/bin/vozizu.exe"

# A TOML basic string holding the text as it is.
toml_string() {
  local text="${1//\\/\\\\}"
  printf '"%s"' "${text//\"/\\\"}"
}

# Wine has no PowerShell (the default shell), and a shell started in Wine's pseudoconsole does not get
# the console as its standard handles: every window runs cmd through a shim that hands them over. As a
# configuration override (not -e) it is also what new windows and new instances run. Wine has no
# Consolas either (the default font); the system's DejaVu Sans Mono is used instead. Arguments come
# after these and win over them (a later -o of the same key; -e for the first window).
shim="$(winepath -w "$VOZIZU_ROOT/build/windows/tools/wine_console_shim.exe" 2>/dev/null)" \
  || die "winepath could not name the console shim for Wine"
wine_defaults=(
  -o 'font.normal={family="DejaVu Sans Mono",style="Book"}'
  -o "terminal.shell={program=$(toml_string "$shim"),args=[\"cmd\"]}"
)
if [ "$#" -eq 0 ]; then
  # Ctrl+C at cmd's prompt ends Wine's console host and everything in it (see the README's note):
  # --hold keeps the window and its last screen open when that happens.
  log "under Wine, Ctrl+C at the cmd prompt ends the session; the window then stays open (close it to quit)"
  exec wine "$exe" "${wine_defaults[@]}" --hold
fi
exec wine "$exe" "${wine_defaults[@]}" "$@"
