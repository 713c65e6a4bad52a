#!/usr/bin/env bash
# Installs what is missing, builds the Windows product and starts it under Wine; the arguments go to
# vozizu.exe. With VOZIZU_PREBUILT set to a Windows build folder it starts that build's program as it
# is, without setup or a build (the end-to-end tests run this script so).
# vozizu.exe starts in the caller's folder, so every path given to this script (an argument,
# VOZIZU_PREBUILT) names what it names there. Its standard output is the program's own: setup's and
# the build's progress, and this script's own lines, go to standard error.
set -euo pipefail
shopt -s extglob
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# A TOML basic string holding the text as it is.
toml_string() {
  local text="${1//\\/\\\\}"
  printf '"%s"' "${text//\"/\\\"}"
}

# Splits the arguments as vozizu's command line reads them (vozizu --help): window_args gets the
# options up to and including -e, command_args the program that -e names with its arguments (nothing
# without -e), and no_window is set when vozizu answers the command line without opening a window:
# --help or --version (-h, -V, also after other flags in a cluster such as -vh) comes before -e, or a
# word that is no option and no option's value ends the options (a subcommand such as migrate or help;
# vozizu itself answers one it does not know). The walk:
# -e/--command takes every argument after it, or the rest of its own (-eprog, --command=prog); --embed,
# --config-file, --working-directory, -T/--title and --class take the next argument whatever it is,
# unless their value is attached; -o/--option takes the arguments after it that do not start with '-';
# the flags -q, -v, -h and -V may come first in a cluster (-ve). "--" ends the options too.
split_arguments() {
  local arg
  window_args=()
  command_args=()
  no_window=""
  while [ "$#" -gt 0 ]; do
    arg="$1"
    shift
    case "$arg" in
      --help | --help=* | --version | --version=* | -*([qv])[hV]*)
        no_window=yes
        return ;;
      --command | -*([qvhV])e)
        window_args+=("$arg")
        command_args=("$@")
        return ;;
      --command=*)
        window_args+=(--command)
        command_args=("${arg#--command=}" "$@")
        return ;;
      -*([qvhV])e?*)
        local program="${arg#*e}"
        window_args+=("${arg%%e*}e")
        command_args=("${program#=}" "$@")
        return ;;
      --embed | --config-file | --working-directory | --title | --class | -*([qvhV])T)
        window_args+=("$arg")
        if [ "$#" -gt 0 ]; then window_args+=("$1"); shift; fi ;;
      --option | --option=* | -*([qvhV])o*)
        window_args+=("$arg")
        while [ "$#" -gt 0 ] && [[ "$1" != -* ]]; do window_args+=("$1"); shift; done ;;
      - | [!-]* | '')
        no_window=yes
        return ;;
      --)
        window_args+=("$arg" "$@")
        return ;;
      *)
        window_args+=("$arg") ;;
    esac
  done
}

# Sets shimmed_command to the shim, the program and its arguments. vozizu writes a program with blanks
# in double quotes on the command line (so that C:\Program Files\x.exe cannot start C:\Program.exe) and
# the arguments as they are: as the shim's argument the program is quoted here the same way, so that the
# shim runs the command line vozizu would have run.
shim_in_front() {
  local shim="$1" program="$2"
  shift 2
  if [[ "$program" == *[$' \t']* && "$program" != \"* ]]; then
    program="\"$program\""
  fi
  shimmed_command=("$shim" "$program" "$@")
}

split_arguments "$@"
# Before setup and the build, which take minutes on a fresh machine.
if [ -z "$no_window" ] && [ -z "${DISPLAY:-}" ]; then
  die "no X display: set DISPLAY to the display the terminal should open on (for example DISPLAY=:0)"
fi

if [ -n "${VOZIZU_PREBUILT:-}" ]; then
  build="$(realpath -m -- "$VOZIZU_PREBUILT")"
  [ -f "$build/bin/vozizu.exe" ] || die "VOZIZU_PREBUILT: $build holds no Windows build (no bin/vozizu.exe)"
else
  # In the repository, whose presets these are.
  (
    cd "$VOZIZU_ROOT"
    scripts/setup.sh
    VOZIZU_MINGW_PREFIX="$(cat "$VOZIZU_MINGW_PREFIX_FILE")"
    cmake --preset windows -DVOZIZU_MINGW_PREFIX="$VOZIZU_MINGW_PREFIX" >/dev/null
    cmake --build --preset windows --target vozizu wine_console_shim
  ) >&2
  build="$VOZIZU_ROOT/build/windows"
fi

wine_env
exe="$build/bin/vozizu.exe"

# A command line that opens no window (migrate, help, --version): vozizu.exe gets the arguments exactly
# as given, without the window's defaults below.
if [ -n "$no_window" ]; then
  exec "$VOZIZU_WINE" "$exe" "$@"
fi

# Wine has no PowerShell (the default shell), and a program started in Wine's pseudoconsole does not
# get the console as its standard handles: every window runs cmd through a shim that hands them over,
# and so does a program given with -e. As a configuration override (not -e) cmd is also what new
# windows and new instances run. Wine has no Consolas either (the default font); the system's DejaVu
# Sans Mono is used instead. Arguments come after these and win over them (a later -o of the same key;
# -e for the first window).
shim="$("$VOZIZU_WINE" winepath.exe -w "$build/tools/wine_console_shim.exe" 2>/dev/null)" \
  || die "winepath could not name the console shim for Wine"
wine_defaults=(
  -o 'font.normal={family="DejaVu Sans Mono",style="Book"}'
  -o "terminal.shell={program=$(toml_string "$shim"),args=[\"cmd\"]}"
)
if [ "$#" -eq 0 ]; then
  # Ctrl+C at cmd's prompt ends Wine's console host and everything in it (see the README's note):
  # --hold keeps the window and its last screen open when that happens.
  log "under Wine, Ctrl+C at the cmd prompt ends the session; the window then stays open (close it to quit)" >&2
  exec "$VOZIZU_WINE" "$exe" "${wine_defaults[@]}" --hold
fi
shimmed_command=()
if [ "${#command_args[@]}" -gt 0 ]; then
  shim_in_front "$shim" "${command_args[@]}"
fi
exec "$VOZIZU_WINE" "$exe" "${wine_defaults[@]}" "${window_args[@]}" "${shimmed_command[@]}"
